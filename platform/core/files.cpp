// The game's files: read whole without ever blocking on something that is
// not a file, and replaced whole through a temporary of their own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/backend.h"
#include "platform/platform.h"

namespace platform {

namespace {

// These files are a few dozen bytes; a huge one is read no further than
// any value of it could matter.
constexpr size_t kReadLimit = 16u << 20;

// The temporaries of a writer: hidden, beside the file, named after it.
const char* const kTemporaryInfix = ".tmp.";

std::string reason(int error) { return errorReason(error); }

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The folder part of a path with its slash ("" for a bare name).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write goes to: the name itself, or, through symbolic links,
// the file they lead to (also one that does not exist yet).
std::string writeTarget(const char* name) {
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) return path;
        link[n] = '\0';
        path = link[0] == '/' ? std::string(link) : folderOf(path) + link;
    }
    return path;  // a loop of links: the rename will say so
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const Text& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

namespace {

// The file opened to read, or -1 with the result.  Non-blocking, so that a
// FIFO under the file's name cannot hold the game before it has even
// looked at what it opened; a folder, FIFO or device counts as not found.
int openRegular(const char* name, ReadResult& result, std::string& why, struct stat& st) {
    Fd fd(::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    result = ReadResult::Failed;
    if (fd.get() < 0) {
        // Only a file that is not there is missing; one that is there but
        // may not be opened (its permission, a loop of links) says why.
        if (errno == ENOENT || errno == ENOTDIR) result = ReadResult::NotFound;
        else why = reason(errno);
        return -1;
    }
    if (::fstat(fd.get(), &st) != 0) {
        why = reason(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotFound;
        return -1;
    }
    result = ReadResult::Ok;
    return fd.release();
}

}  // namespace

ReadResult readFile(const char* name, Text& bytes, std::string& why) {
    bytes.clear();
    ReadResult result;
    struct stat st {};
    Fd fd(openRegular(name, result, why, st));
    if (fd.get() < 0) return result;
    char buf[8192];
    while (bytes.size() < kReadLimit) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = reason(errno);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return ReadResult::Ok;
}

namespace {

// Writes `bytes` beside `target` and renames them over it: the old file or
// the new one, never a part.
std::string replaceWhole(const std::string& target, const Text& bytes) {
    // A temporary of its own, so that two games writing at once cannot mix
    // their bytes; whichever is renamed last wins whole.
    std::string temp = folderOf(target) + "." + baseName(target) + kTemporaryInfix + "XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) return reason(errno);
    // Held while the temporary is written: a lock that can be taken shows
    // a later start that the writer is gone.
    ::flock(fd.get(), LOCK_EX);
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    std::string why;
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) why = reason(errno);
    // Renamed while still open and locked, so that no tidying start in
    // between can take it for a dead writer's.
    if (why.empty() && std::rename(temp.c_str(), target.c_str()) != 0) why = reason(errno);
    if (!why.empty()) {
        ::unlink(temp.c_str());
        return why;
    }
    // The rename itself must reach the disk too, or a power cut could
    // bring back the old file after the game said it was saved.
    const std::string folderName = folderOf(target);
    Fd folder(::open(folderName.empty() ? "." : folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return {};
}

// Opens a growing file for appending and holds its lock.  A replacement
// (editGrowingFile) renames a new file over the name while an appender
// may be waiting for the old one's lock: that appender then finds its
// file no longer under the name and opens the name afresh.
int openGrowingLocked(const std::string& path, std::string& why) {
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            why = reason(errno);
            return -1;
        }
        struct stat mine {};
        const bool known = ::fstat(fd, &mine) == 0;
        if (!known || !S_ISREG(mine.st_mode)) {
            why = known ? std::string("keine Datei") : reason(errno);
            ::close(fd);
            return -1;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino) return fd;
        ::close(fd);
    }
}

// All of the file from its start, handed to `piece` as it is read; false,
// with errno, when a read fails.  The buffer is small and on the stack: a
// fresh larger block costs more to fill the first time than a long
// history costs to read.
bool readPieces(int fd, const std::function<void(std::string_view)>& piece) {
    char buf[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        piece(std::string_view(buf, static_cast<size_t>(n)));
        at += n;
    }
}

bool readAllFrom(int fd, Text& bytes) {
    bytes.clear();
    return readPieces(fd, [&](std::string_view piece) { bytes.append(piece); });
}

}  // namespace

std::string writeFile(const char* name, const Text& bytes) {
    if (std::string why = replaceWhole(writeTarget(name), bytes); !why.empty()) return why;
    if (Backend* b = currentBackend(); b && !b->persistFile(name)) return "nicht dauerhaft gespeichert";
    return {};
}

namespace {

GrowingFiles* keptApart() {
    Backend* b = currentBackend();
    return b ? b->growingFiles() : nullptr;
}

std::string appendLocked(const std::string& target, const Text& bytes, const Text& header) {
    std::string why;
    Fd fd(openGrowingLocked(target, why));
    if (fd.get() < 0) return why;
    Text first;
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    char last = '\n';
    if (size > 0 && ::pread(fd.get(), &last, 1, size - 1) != 1) return reason(errno);
    if (size == 0) first = header;
    else if (last != '\n') first = "\r\n";
    if (!writeAll(fd.get(), first + bytes) || ::fsync(fd.get()) != 0) return reason(errno);
    return {};
}

// The appends handed over and not yet done, worked off by one thread in
// the order given.  A static of the process: its end (also std::exit when
// the window is closed) waits for the queue to run dry.
class AppendWorker {
public:
    ~AppendWorker() {
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void add(std::string label, std::string target, Text bytes, Text header) {
        std::unique_lock lock(mutex_);
        jobs_.push_back({std::move(label), std::move(target), std::move(bytes), std::move(header)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    void failed(const std::string& label, const std::string& why) {
        std::unique_lock lock(mutex_);
        failures_ += label + ": " + why + "\n";
    }

    std::string takeFailures(bool wait) {
        std::unique_lock lock(mutex_);
        if (wait) idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        std::string f;
        f.swap(failures_);
        if (!f.empty()) f.pop_back();
        return f;
    }

private:
    struct Job {
        std::string label, target;
        Text bytes, header;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            const std::string why = appendLocked(job.target, job.bytes, job.header);
            lock.lock();
            busy_ = false;
            if (!why.empty()) failures_ += job.label + ": " + why + "\n";
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string failures_;
    std::thread thread_;
};

AppendWorker& appendWorker() {
    static AppendWorker worker;
    return worker;
}

// The worker opens the file later: a name of the current folder is made
// absolute now.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return path;
    return std::string(here) + "/" + path;
}

}  // namespace

std::string appendToFile(const char* name, const Text& bytes) {
    if (GrowingFiles* g = keptApart()) return g->append(name, bytes, {});
    return appendLocked(writeTarget(name), bytes, {});
}

void appendToFileSoon(const char* name, const Text& bytes, const Text& header) {
    if (GrowingFiles* g = keptApart()) {
        if (const std::string why = g->append(name, bytes, header); !why.empty()) appendWorker().failed(name, why);
        return;
    }
    Backend* b = currentBackend();
    const std::string target = absolute(writeTarget(name));
    if (b && b->workerThreads()) {
        appendWorker().add(name, target, bytes, header);
        return;
    }
    if (const std::string why = appendLocked(target, bytes, header); !why.empty()) appendWorker().failed(name, why);
}

std::string appendFailures(bool wait) { return appendWorker().takeFailures(wait); }

namespace {

// The file open to read under its shared lock, and its size then.  The
// lock waits for an append under way (appends hold theirs through the
// write and the flush), so that no torn half of one is read.
int openToRead(const char* name, ReadResult& result, size_t& size, std::string& why) {
    struct stat st {};
    Fd fd(openRegular(name, result, why, st));
    if (fd.get() < 0) return -1;
    while (::flock(fd.get(), LOCK_SH) != 0 && errno == EINTR) {
    }
    size = ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    return fd.release();
}

}  // namespace

ReadResult readGrowingFile(const char* name, Text& bytes, std::string& why) {
    if (GrowingFiles* g = keptApart()) return g->read(name, bytes, why);
    bytes.clear();
    ReadResult result;
    size_t size = 0;
    Fd fd(openToRead(name, result, size, why));
    if (fd.get() < 0) return result;
    // Room for all of it at once: growing by doubling would hold two
    // copies of a long history at the moment it moves.
    if (size > 0) bytes.reserve(size + 65536);
    if (!readAllFrom(fd.get(), bytes)) {
        why = reason(errno);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

ReadResult readGrowingFile(const char* name, const std::function<void(std::string_view)>& piece, std::string& why) {
    if (GrowingFiles* g = keptApart()) {
        Text bytes;
        const ReadResult result = g->read(name, bytes, why);
        if (result == ReadResult::Ok && !bytes.empty()) piece(bytes);
        return result;
    }
    ReadResult result;
    size_t size = 0;
    Fd fd(openToRead(name, result, size, why));
    if (fd.get() < 0) return result;
    if (!readPieces(fd.get(), piece)) {
        why = reason(errno);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

std::string editGrowingFile(const char* name, const std::function<Text(const Text&)>& edit) {
    if (GrowingFiles* g = keptApart()) return g->edit(name, edit);
    const std::string target = writeTarget(name);
    std::string why;
    Fd fd(openGrowingLocked(target, why));
    if (fd.get() < 0) return why;
    Text current;
    if (!readAllFrom(fd.get(), current)) return reason(errno);
    return replaceWhole(target, edit(current));
}

void removeLeftoverTemporaries(std::initializer_list<const char*> names) {
    DIR* dir = ::opendir(".");
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        bool ours = false;
        for (const char* name : names) {
            const std::string prefix = std::string(".") + name + kTemporaryInfix;
            ours = ours || (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0);
        }
        if (!ours) continue;
        struct stat st {};
        if (::lstat(entry.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A writer still at work holds its lock; only a dead one's
        // temporary can be locked.
        Fd fd(::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(entry.c_str());
    }
    ::closedir(dir);
}

}  // namespace platform
