// The file calls of platform.h, each on the machine's storage, and the
// appends the game hands over without waiting: done on a worker thread
// where the machine has one, else begun in a storage that can go on with
// them by itself (the page's) and answered later, kept for the next
// append to the file while another program holds its lock, and at the end
// of the program put into a file of their own rather than dropped.
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/backend.h"

namespace platform {

namespace {

// The game's own files are a few dozen bytes; a huge one is read no
// further than any value of it could matter.
constexpr size_t kSmallFileLimit = 16u << 20;
// How long an append of the game waits for another program's lock, each
// time it tries.
constexpr int kLockWaitMillis = 3000;

Storage* g_installed = nullptr;

Storage& storage() {
    if (Backend* b = currentBackend()) return b->storage();
    return g_installed ? *g_installed : posixStorage();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A worker opens the file later: a name of the current folder is made
// absolute now.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

// `prefix`, the local date and time and random bits, and the extension of
// `name`: "verlauf-nachtrag-20261225-120000-3fa9c2d1.csv".  Both from the
// operating system itself: the end of the process may come when the
// machine is gone, and the tests' machine keeps its clock and its bits
// for the game.
std::string spillName(const std::string& prefix, const std::string& name) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%08x", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<unsigned>(std::random_device{}()));
    const size_t dot = name.rfind('.');
    const bool extension = dot != std::string::npos && name.find('/', dot) == std::string::npos;
    return prefix + stamp + (extension ? name.substr(dot) : std::string());
}

// The file of its own a job's lines go into when the file stays locked:
// its name without the folder, as the person at the machine is told it.
std::string shownName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class LaterAppends {
public:
    ~LaterAppends() {
        // The end of the process, also by closing the window: what waits
        // is said on the terminal, the page having no process end.
        finish(+[](const Utf8& message) { std::fprintf(stderr, "VIREZI-PLOXTER: %s\n", message.bytes().c_str()); });
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void add(Storage& storage, const char* name, const Utf8& bytes, const Utf8& header, const char* spillPrefix,
             bool onThread) {
        Job job{&storage, name, onThread ? absolute(name) : std::string(name), {}, bytes.bytes(), header.bytes(),
                {},       false};
        job.spill = spillName(folderOf(job.target) + spillPrefix, job.label);
        if (onThread) {
            std::unique_lock lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
            wake_.notify_all();
            return;
        }
        // No thread to wait on: begun in the storage where it can be, so
        // that the game goes on at once, and its answer taken later.  One
        // still under way for the file is waited for first, so that the
        // lines keep their order.
        collect(false);
        collect(true, &job.target);
        takeWaiting(job);
        if (job.storage->beginAppend(job.target.c_str(), job.bytes, job.header, kLockWaitMillis, job.spill.c_str())) {
            job.kept = true;
            begun_.push_back(std::move(job));
            return;
        }
        run(std::move(job));
    }

    AppendFailures takeFailures(bool wait) {
        if (wait) finish(+[](const Utf8& message) { sayAside(message); });
        else collect(false);
        std::unique_lock lock(mutex_);
        std::string failed, waiting;
        failed.swap(failures_);
        // Lines that wait are said once, until they are in.
        for (Job& job : waiting_) {
            if (!job.said) waiting += job.label + ": " + utf8Text(job.why).bytes() + "\n";
            job.said = true;
        }
        for (std::string* said : {&failed, &waiting})
            if (!said->empty()) said->pop_back();
        return {Utf8(std::move(failed)), Utf8(std::move(waiting))};
    }

private:
    struct Job {
        Storage* storage;
        std::string label, target, spill;  // spill: the file of its own, if the file stays locked
        std::string bytes, header;
        Text why;           // why it waits
        bool said = false;  // that it waits, in what takeFailures gave
        bool kept = false;  // begun in a storage that keeps its lines until keptNoMore
    };

    // Once every append handed over is done, what still waits for a lock
    // has one more try, then goes into a file of its own.
    void finish(void (*say)(const Utf8&)) {
        std::vector<Job> waiting;
        {
            std::unique_lock lock(mutex_);
            idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        }
        collect(true);
        {
            std::unique_lock lock(mutex_);
            waiting.swap(waiting_);
        }
        for (Job& job : waiting) {
            Text why;
            if (job.storage->append(job.target.c_str(), job.bytes, job.header, kLockWaitMillis, why) ==
                Storage::Appended::Done) {
                job.storage->keptNoMore(job.target.c_str());
                continue;
            }
            // A whole file of its own, kept where the game's files are: the
            // growing files' storage may be the very thing that is locked.
            why = job.storage->write(job.spill.c_str(), job.header + job.bytes, true);
            if (why.empty()) {
                job.storage->keptNoMore(job.target.c_str());
                say(Utf8(job.label + " war gesperrt; was hinein sollte, steht in " + shownName(job.spill) +
                         " und kommt beim n\u00E4chsten Start dazu."));
            } else {
                // Lines a storage has kept since it began their append stay
                // kept (no keptNoMore here), and its next start takes them in.
                say(Utf8(job.label + " war gesperrt, und " + job.spill + " l\u00E4sst sich nicht schreiben (" +
                         utf8Text(why).bytes() + "): was hinein sollte, " +
                         (job.kept ? "beh\u00E4lt die Seite f\u00FCr den n\u00E4chsten Start." : "ist verloren.")));
            }
        }
    }

    // The lines that found the file locked go first, in one append with
    // these.
    void takeWaiting(Job& job) {
        std::unique_lock lock(mutex_);
        for (auto w = waiting_.begin(); w != waiting_.end(); ++w) {
            if (w->target != job.target) continue;
            job.bytes = w->bytes + job.bytes;
            job.said = w->said;
            waiting_.erase(w);
            return;
        }
    }

    void settle(Job job, Storage::Appended result, const Text& why) {
        std::unique_lock lock(mutex_);
        switch (result) {
        case Storage::Appended::Done: return;
        case Storage::Appended::Busy:
            job.why = why;
            waiting_.push_back(std::move(job));
            return;
        case Storage::Appended::Failed: failures_ += job.label + ": " + utf8Text(why).bytes() + "\n"; return;
        }
    }

    void run(Job job) {
        takeWaiting(job);
        Text why;
        const Storage::Appended result =
            job.storage->append(job.target.c_str(), job.bytes, job.header, kLockWaitMillis, why);
        settle(std::move(job), result, why);
    }

    // The answers of the appends begun that have one (with `wait`, all of
    // them), of one file's alone if `only` names it; the lines that wait
    // and another start took wait no more.
    void collect(bool wait, const std::string* only = nullptr) {
        for (auto job = begun_.begin(); job != begun_.end();) {
            Text why;
            const std::optional<Storage::Appended> answer =
                only && job->target != *only ? std::nullopt
                                             : job->storage->appendAnswer(job->target.c_str(), wait, why);
            if (!answer) {
                ++job;
                continue;
            }
            Job done = std::move(*job);
            job = begun_.erase(job);
            settle(std::move(done), *answer, why);
        }
        // Appended once more, the lines another start took would be there
        // twice.
        std::unique_lock lock(mutex_);
        for (auto job = waiting_.begin(); job != waiting_.end();)
            job = job->kept && job->storage->keptTaken(job->target.c_str()) ? waiting_.erase(job) : job + 1;
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            run(std::move(job));
            lock.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Job> waiting_;  // at most one for each file
    std::vector<Job> begun_;    // in the storage, awaiting their answers: the program's own thread's alone
    bool busy_ = false;
    bool stopping_ = false;
    std::string failures_;
    std::thread thread_;
};

LaterAppends& laterAppends() {
    // The appends still waiting are made at the end of the process, by
    // this static's destructor, on the machine's own storage: made first,
    // that one is gone only after them.
    posixStorage();
    static LaterAppends appends;
    return appends;
}

}  // namespace

void installStorage(Storage* s) { g_installed = s; }

ReadResult readFile(const char* name, const Piece& piece, Text& why) {
    return storage().read(name, piece, why, SIZE_MAX);
}

ReadResult readFile(const char* name, std::string& bytes, Text& why) {
    bytes.clear();
    return storage().read(
        name, [&](std::string_view piece) { bytes.append(piece); }, why, kSmallFileLimit);
}

Text writeFile(const char* name, std::string_view bytes, bool ownerOnly) {
    return storage().write(name, bytes, ownerOnly);
}

Text removeFile(const char* name) { return storage().remove(name); }

std::vector<std::string> filesStartingWith(const char* prefix) { return storage().namesStartingWith(prefix); }

void removeLeftoverTemporaries(std::initializer_list<const char*> names) { storage().removeLeftovers(names); }

std::string_view lineEndAfter(char lastByte) { return lastByte == '\n' ? "" : lastByte == '\r' ? "\n" : "\r\n"; }

ReadResult readGrowingFile(const char* name, const Piece& piece, Text& why) {
    return storage().readGrowing(name, piece, why);
}

Text editGrowingFile(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis) {
    return storage().edit(name, kind, edit, lockWaitMillis);
}

void appendToFileSoon(const char* name, const Utf8& bytes, const Utf8& header, const char* spillPrefix) {
    Backend* b = currentBackend();
    laterAppends().add(storage(), name, bytes, header, spillPrefix, b && b->workerThreads());
}

AppendFailures appendFailures(bool wait) { return laterAppends().takeFailures(wait); }

}  // namespace platform
