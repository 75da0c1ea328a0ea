// The POSIX storage: the files of the current directory as the operating
// system keeps them.  Whole files are read without ever blocking on
// something that is not a file and replaced whole through a temporary of
// their own; a growing file is appended to and edited under an flock of
// the file itself, which every writer of it takes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "platform/core/backend.h"
#include "platform/testing.h"

namespace platform {

namespace {

// The temporaries of a writer: hidden, beside the file, named after it.
const char* const kTemporaryInfix = ".tmp.";
// What a growing file that is new may be read by, or a file written for
// its owner alone: its owner (they hold what children have learned).
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr size_t kPieceSize = 65536;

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

// The bytes the tests' full disk still takes (platform/testing.h); -1: no
// limit.
std::atomic<long long> g_writeBudget{-1};

// Writes all of `bytes`, or false with errno.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t want = bytes.size() - done;
        const long long budget = g_writeBudget.load();
        if (budget == 0) {
            errno = ENOSPC;
            return false;
        }
        if (budget > 0) want = std::min(want, static_cast<size_t>(budget));
        const ssize_t w = ::write(fd, bytes.data() + done, want);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        if (budget > 0) g_writeBudget -= w;
        done += static_cast<size_t>(w);
    }
    return true;
}

// What is there under a name that is not a regular file.
Text whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "ist ein Ordner, keine Datei";
    if (S_ISFIFO(mode)) return "ist eine benannte Pipe (FIFO), keine Datei";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "ist ein Ger\x84t, keine Datei";
    if (S_ISSOCK(mode)) return "ist ein Socket, keine Datei";
    return "ist keine gew\x94hnliche Datei";
}

// The file opened to read, or -1 with the result.  Non-blocking, so that a
// FIFO under the file's name cannot hold the game before it has even
// looked at what it opened; a folder, FIFO or device counts as not found,
// and `why` says what it is.
int openRegular(const char* name, ReadResult& result, Text& why) {
    Fd fd(::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    result = ReadResult::Failed;
    why.clear();
    if (fd.get() < 0) {
        // Only a file that is not there is missing; one that is there but
        // may not be opened (its permission, a loop of links) says why.
        if (errno == ENOENT || errno == ENOTDIR) result = ReadResult::NotFound;
        else why = errorReason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        why = errorReason(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotFound;
        why = whatItIs(st.st_mode);
        return -1;
    }
    result = ReadResult::Ok;
    return fd.release();
}

// Where the next data of the file lies from `at` on: `at` itself, or
// past a hole (a stretch the file system keeps as nothing, which reads as
// zeros), or the file's end.  A file system that cannot say has no holes.
off_t nextData(int fd, off_t at) {
#ifdef SEEK_DATA
    const off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data >= 0) return data;
    if (errno == ENXIO) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > at) return st.st_size;
    }
#else
    (void)fd;
#endif
    return at;
}

// The file from its start up to `limit` bytes, handed to `piece` as it is
// read; false, with errno, when a read fails.  A hole is handed on as the
// zeros it reads as, without reading them: a sparse file of 40 GB of
// nothing is otherwise minutes of the kernel making zeros.  The buffer is
// small and on the stack: a fresh larger block costs more to fill the
// first time than a long history costs to read.
bool readPieces(int fd, const Piece& piece, size_t limit) {
    static const char kZeros[kPieceSize] = {};
    char buf[kPieceSize];
    size_t at = 0;
    while (at < limit) {
        const auto data = std::min(static_cast<size_t>(nextData(fd, static_cast<off_t>(at))), limit);
        for (; at < data; at += std::min(kPieceSize, data - at))
            piece(std::string_view(kZeros, std::min(kPieceSize, data - at)));
        if (at >= limit) return true;
        const ssize_t n = ::pread(fd, buf, std::min(sizeof buf, limit - at), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        piece(std::string_view(buf, static_cast<size_t>(n)));
        at += static_cast<size_t>(n);
    }
    return true;
}

// The rename of a new file must reach the disk too, or a power cut could
// bring back the old file after the game said it was saved.
void syncFolderOf(const std::string& path) {
    const std::string folderName = folderOf(path);
    Fd folder(::open(folderName.empty() ? "." : folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

// A whole new file written beside `target` and then renamed over it: the
// old file or the new one, never a part.  Given up (the temporary
// removed) unless put in place.
class Replacement {
public:
    explicit Replacement(std::string target) : target_(std::move(target)) {
        // A temporary of its own, so that two games writing at once cannot
        // mix their bytes; whichever is renamed last wins whole.
        temp_ = folderOf(target_) + "." + baseName(target_) + kTemporaryInfix + "XXXXXX";
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0) {
            why_ = errorReason(errno);
            return;
        }
        // Held while the temporary is written: a lock that can be taken
        // shows a later start that the writer is gone.
        ::flock(fd_, LOCK_EX);
    }
    ~Replacement() {
        if (fd_ < 0) return;
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool write(std::string_view bytes) {
        if (why_.empty() && !writeAll(fd_, bytes)) why_ = errorReason(errno);
        return why_.empty();
    }
    const Text& why() const { return why_; }

    // Puts the new file in place with the permission bits of the one it
    // replaces, or `modeIfNew`.
    Text commit(mode_t modeIfNew) {
        if (!why_.empty()) return why_;
        struct stat old {};
        const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : modeIfNew;
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) return errorReason(errno);
        // Renamed while still open and locked, so that no tidying start in
        // between can take it for a dead writer's.
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) return errorReason(errno);
        ::close(fd_);
        fd_ = -1;
        syncFolderOf(target_);
        return {};
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    Text why_;
};

// An edit's bytes gathered into writes of a useful size: it hands them on
// a line at a time.
class Gathered {
public:
    explicit Gathered(std::function<bool(std::string_view)> sink) : sink_(std::move(sink)) {}
    bool put(std::string_view bytes) {
        if (failed_) return false;
        buffer_.append(bytes);
        return buffer_.size() < kPieceSize || flush();
    }
    bool flush() {
        if (!failed_ && !buffer_.empty()) failed_ = !sink_(buffer_);
        buffer_.clear();
        return !failed_;
    }

private:
    std::function<bool(std::string_view)> sink_;
    std::string buffer_;
    bool failed_ = false;
};

// Takes the file's lock, waiting at most `waitMillis` (kWaitForever: as
// long as it takes); false when another kept it all that time.
bool lockWithin(int fd, int waitMillis) {
    if (waitMillis < 0) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // A lock is held for the moments of an append: a poll of this pace
        // takes it soon after, and costs nothing meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Opened {
    int fd = -1;
    bool busy = false;     // another program kept the lock for the whole wait
    bool created = false;  // the file was not there
    Text why;
};

// Opens a growing file for appending and holds its lock.  A replacement
// (an edit) renames a new file over the name while an appender may be
// waiting for the old one's lock: that appender then finds its file no
// longer under the name and opens the name afresh.
Opened openGrowingLocked(const std::string& path, int waitMillis) {
    Opened o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMillis, 0));
    for (;;) {
        const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::open(path.c_str(), flags);
        o.created = fd < 0 && errno == ENOENT;
        if (o.created) fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, kOwnerOnlyMode);
        if (fd < 0 && errno == EEXIST) continue;  // made by another meanwhile
        if (fd < 0) {
            o.why = errorReason(errno);
            return o;
        }
        struct stat mine {};
        const bool known = ::fstat(fd, &mine) == 0;
        if (!known || !S_ISREG(mine.st_mode)) {
            o.why = known ? whatItIs(mine.st_mode) : errorReason(errno);
            ::close(fd);
            return o;
        }
        int left = waitMillis;
        if (waitMillis >= 0) {
            const auto now = std::chrono::steady_clock::now();
            left =
                now >= deadline
                    ? 0
                    : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        }
        if (!lockWithin(fd, left)) {
            ::close(fd);
            o.busy = true;
            o.why = "von einem anderen Programm gesperrt";
            return o;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino) {
            o.fd = fd;
            return o;
        }
        ::close(fd);
    }
}

// Takes the file back to its length before a write that failed: what was
// there stays, and nothing of the new is left.
void cutBack(int fd, off_t size) {
    while (::ftruncate(fd, size) != 0 && errno == EINTR) {
    }
    ::fsync(fd);
}

class PosixStorage final : public Storage {
public:
    ReadResult read(const char* name, const Piece& piece, Text& why, size_t limit) override {
        ReadResult result;
        Fd fd(openRegular(name, result, why));
        if (fd.get() < 0) return result;
        if (!readPieces(fd.get(), piece, limit)) {
            why = errorReason(errno);
            return ReadResult::Failed;
        }
        return ReadResult::Ok;
    }

    Text write(const char* name, std::string_view bytes, bool ownerOnly) override {
        Replacement next(writeTarget(name));
        next.write(bytes);
        return next.commit(ownerOnly ? kOwnerOnlyMode : newFileMode());
    }

    Text remove(const char* name) override {
        return ::unlink(name) == 0 || errno == ENOENT ? Text() : errorReason(errno);
    }

    std::vector<std::string> namesStartingWith(const char* prefix) override {
        std::vector<std::string> names;
        DIR* dir = ::opendir(".");
        if (!dir) return names;
        const std::string_view start = prefix;
        while (const dirent* e = ::readdir(dir)) {
            struct stat st {};
            if (std::string_view(e->d_name).substr(0, start.size()) == start && ::lstat(e->d_name, &st) == 0 &&
                S_ISREG(st.st_mode))
                names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        return names;
    }

    void removeLeftovers(std::initializer_list<const char*> names) override {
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

    Appended append(const char* name, std::string_view bytes, std::string_view header, int lockWaitMillis,
                    Text& why) override {
        Opened o = openGrowingLocked(writeTarget(name), lockWaitMillis);
        why = o.why;
        if (o.fd < 0) return o.busy ? Appended::Busy : Appended::Failed;
        Fd fd(o.fd);
        const off_t size = ::lseek(fd.get(), 0, SEEK_END);
        char last = '\n';
        if (size < 0 || (size > 0 && ::pread(fd.get(), &last, 1, size - 1) != 1)) {
            why = errorReason(errno);
            return Appended::Failed;
        }
        const std::string_view first = size == 0 ? header : lineEndAfter(last);
        if (!writeAll(fd.get(), first) || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            why = errorReason(errno);
            cutBack(fd.get(), size);
            return Appended::Failed;
        }
        return Appended::Done;
    }

    ReadResult readGrowing(const char* name, const Piece& piece, Text& why) override {
        ReadResult result;
        Fd fd(openRegular(name, result, why));
        if (fd.get() < 0) return result;
        while (::flock(fd.get(), LOCK_SH) != 0 && errno == EINTR) {
        }
        if (!readPieces(fd.get(), piece, SIZE_MAX)) {
            why = errorReason(errno);
            return ReadResult::Failed;
        }
        return ReadResult::Ok;
    }

    Text edit(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis) override {
        const std::string target = writeTarget(name);
        Opened o = openGrowingLocked(target, lockWaitMillis);
        if (o.fd < 0) return o.why;
        Fd fd(o.fd);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) return errorReason(errno);
        // What was there once the lock was had: an edit that appends does
        // not read its own lines back.
        const auto size = static_cast<size_t>(st.st_size);
        Text readWhy;
        const Pieces current = [&](const Piece& piece) {
            if (!readPieces(fd.get(), piece, size) && readWhy.empty()) readWhy = errorReason(errno);
        };
        Text why;
        if (kind == EditKind::Append) {
            Gathered out([&](std::string_view bytes) {
                if (!writeAll(fd.get(), bytes)) why = errorReason(errno);
                return why.empty();
            });
            Text given = edit(current, [&](std::string_view bytes) { return out.put(bytes); });
            if (given.empty() && readWhy.empty() && out.flush() && ::fsync(fd.get()) != 0) why = errorReason(errno);
            why = !given.empty() ? given : !readWhy.empty() ? readWhy : why;
            if (!why.empty()) cutBack(fd.get(), static_cast<off_t>(size));
        } else {
            Replacement next(target);
            Gathered out([&](std::string_view bytes) { return next.write(bytes); });
            why = edit(current, [&](std::string_view bytes) { return out.put(bytes); });
            if (why.empty()) why = readWhy;
            if (why.empty() && !out.flush()) why = next.why();
            if (why.empty()) why = next.commit(kOwnerOnlyMode);
        }
        // An edit given up on a file it made leaves no file behind.
        if (!why.empty() && o.created) ::unlink(target.c_str());
        return why;
    }
};

}  // namespace

Storage& posixStorage() {
    static PosixStorage storage;
    return storage;
}

void limitWritesForTests(long long bytes) { g_writeBudget = bytes; }

}  // namespace platform
