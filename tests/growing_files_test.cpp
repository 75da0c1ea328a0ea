// A file that grows by appends, shared by processes that write it at once:
// no writer loses another's lines, a replacement loses no append made
// meanwhile, a writer killed mid-append leaves the lines before whole, and
// a write that fails (a full disk) leaves nothing of itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using platform::ReadResult;
const char* const kHistory = "HISTORY.TXT";

std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(bytes.substr(at) + "<torn>");
            break;
        }
        out.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

std::string readAll() {
    std::string joined;
    Text why;
    EXPECT_EQ(platform::readGrowingFile(
                  kHistory, [&](std::string_view piece) { joined += piece; }, why),
              ReadResult::Ok)
        << why;
    return joined;
}

// An edit that replaces the file by `edit` of all of it.
std::string replaceWith(const std::function<std::string(const std::string&)>& edit) {
    return platform::editGrowingFile(kHistory, platform::EditKind::Replace,
                                     [&](const platform::Pieces& current, const platform::Put& put) {
                                         std::string all;
                                         current([&](std::string_view piece) { all += piece; });
                                         put(edit(all));
                                         return Text();
                                     });
}

// Runs `work` in a child process; its exit status says whether every call
// succeeded.
pid_t spawn(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    return pid;
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(GrowingFiles, WritersAppendingAndReplacingAtOnceKeepEveryLine) {
    ScratchDir dir;
    constexpr int kLines = 300, kEdits = 40;
    auto appender = [](char who) {
        return [who] {
            for (int i = 0; i < kLines; ++i)
                if (!appendNow(kHistory, std::string(1, who) + " " + std::to_string(i) + "\r\n").empty()) return false;
            return true;
        };
    };
    // Each replacement keeps what it read and adds a line of its own, as a
    // merge keeps the entries it does not touch.
    auto editor = [] {
        for (int i = 0; i < kEdits; ++i) {
            const std::string why =
                replaceWith([i](const std::string& now) { return now + "E " + std::to_string(i) + "\r\n"; });
            if (!why.empty()) return false;
        }
        return true;
    };
    const std::vector<pid_t> writers = {spawn(appender('A')), spawn(appender('B')), spawn(editor)};
    for (pid_t pid : writers) EXPECT_TRUE(exitedCleanly(pid));

    std::map<char, std::vector<int>> seen;
    for (const std::string& line : linesOf(readAll())) {
        ASSERT_GE(line.size(), 3u) << line;
        seen[line[0]].push_back(std::stoi(line.substr(2)));
    }
    for (auto [who, count] : {std::pair{'A', kLines}, std::pair{'B', kLines}, std::pair{'E', kEdits}}) {
        std::vector<int> want(count);
        for (int i = 0; i < count; ++i) want[i] = i;
        EXPECT_EQ(seen[who], want) << "the lines of " << who << ", each once and in order";
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(GrowingFiles, AWriterKilledMidAppendLeavesTheLinesBeforeWhole) {
    ScratchDir dir;
    const std::string before = "1;Lea;3\r\n2;Tom;2\r\n";
    ASSERT_EQ(appendNow(kHistory, before), "");
    // Records of a megabyte each, the kill falling inside one of them.
    const pid_t pid = spawn([] {
        const std::string record = std::string(1 << 20, 'x') + "\r\n";
        for (;;)
            if (!appendNow(kHistory, record).empty()) return false;
    });
    struct stat st {};
    // Until the writer is past three records, or gone (a failed append).
    while (::stat(kHistory, &st) == 0 && st.st_size < (3 << 20) + 100 && ::waitpid(pid, nullptr, WNOHANG) == 0)
        ::usleep(200);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    ASSERT_EQ(appendNow(kHistory, "3;Ada;4\r\n"), "");
    const std::string now = readAll();
    EXPECT_EQ(now.substr(0, before.size()), before);
    const std::vector<std::string> lines = linesOf(now);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "3;Ada;4") << "a later append starts on a line of its own";
    for (size_t i = 2; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].find_first_not_of('x'), std::string::npos) << "line " << i << " holds only its record";
}

TEST(GrowingFiles, AMissingFileReadsAsNotFoundAndEditsAsEmpty) {
    ScratchDir dir;
    Text why;
    int pieces = 0;
    const platform::Piece count = [&](std::string_view) { ++pieces; };
    EXPECT_EQ(platform::readGrowingFile(kHistory, count, why), ReadResult::NotFound);
    EXPECT_EQ(why, "");
    EXPECT_EQ(pieces, 0);
    // A folder or a FIFO in its place is not one to read, and no wait; it
    // says what it is.
    for (int place = 0; place < 2; ++place) {
        ASSERT_EQ(place == 0 ? ::mkdir(kHistory, 0700) : ::mkfifo(kHistory, 0600), 0);
        EXPECT_EQ(platform::readGrowingFile(kHistory, count, why), ReadResult::NotFound);
        EXPECT_EQ(why, place == 0 ? "ist ein Ordner, keine Datei" : "ist eine benannte Pipe (FIFO), keine Datei");
        EXPECT_EQ(pieces, 0);
        ASSERT_EQ(::remove(kHistory), 0);
    }
    // One that is there but cannot be opened (a loop of links, which even
    // the superuser cannot follow) is not missing: it says why.
    ASSERT_EQ(::symlink(kHistory, kHistory), 0);
    why.clear();
    EXPECT_EQ(platform::readGrowingFile(kHistory, count, why), ReadResult::Failed);
    EXPECT_FALSE(why.empty());
    ASSERT_EQ(::remove(kHistory), 0);
    std::string seen = "unset";
    EXPECT_EQ(replaceWith([&](const std::string& now) {
                  seen = now;
                  return std::string("1;Lea;3\r\n");
              }),
              "");
    EXPECT_EQ(seen, "");
    EXPECT_EQ(readAll(), "1;Lea;3\r\n");
}

// The disk fills up at each point of an append in turn: before anything,
// inside the line end that a torn last line gets first, inside the lines.
TEST(GrowingFiles, AnAppendOrAnEditThatRunsOutOfDiskLeavesTheFileAsItWas) {
    ScratchDir dir;
    const std::string before = "1;Lea;3\r\n2;Tom;2";  // torn: the append starts with "\r\n"
    const std::string lines = "3;Ada;4\r\n4;Ida;1\r\n";
    struct Way {
        const char* what;
        std::function<std::string()> write;
        std::string after;  // with room enough
    };
    const Way ways[] = {
        {"an append", [&] { return appendNow(kHistory, lines); }, before + "\r\n" + lines},
        {"an edit that appends",
         [&] {
             return platform::editGrowingFile(kHistory, platform::EditKind::Append,
                                              [&](const platform::Pieces&, const platform::Put& put) {
                                                  for (char c : "\r\n" + lines) put(std::string(1, c));
                                                  return Text();
                                              });
         },
         before + "\r\n" + lines},
        {"an edit that replaces", [&] { return replaceWith([&](const std::string& now) { return now + lines; }); },
         before + lines},
    };
    for (const Way& way : ways) {
        for (long long room : {0, 1, 5, 14}) {
            SCOPED_TRACE(std::string(way.what) + ", room for " + std::to_string(room) + " bytes");
            dir.write(kHistory, before);
            platform::limitWritesForTests(room);
            const std::string why = way.write();
            platform::limitWritesForTests(-1);
            EXPECT_EQ(why, "Datentr\x84ger voll");
            EXPECT_EQ(dir.read(kHistory), before);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
                << "nothing beside the file";
        }
        dir.write(kHistory, before);
        EXPECT_EQ(way.write(), "") << way.what;
        EXPECT_EQ(dir.read(kHistory), way.after) << way.what;
    }
}

TEST(GrowingFiles, ANewOneIsTheOwnersAloneAndAGivenUpEditLeavesNone) {
    ScratchDir dir;
    const mode_t mask = ::umask(022);
    EXPECT_EQ(platform::editGrowingFile(kHistory, platform::EditKind::Append,
                                        [](const platform::Pieces&, const platform::Put&) { return Text("nein"); }),
              "nein");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / kHistory));
    ASSERT_EQ(appendNow(kHistory, "1;Lea;3\r\n"), "");
    struct stat st {};
    ASSERT_EQ(::stat(kHistory, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A whole-file save keeps to the mask, and an edit to the file's own bits.
    ASSERT_EQ(::chmod(kHistory, 0640), 0);
    EXPECT_EQ(replaceWith([](const std::string& now) { return now + "2;Tom;2\r\n"; }), "");
    ASSERT_EQ(::stat(kHistory, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(mask);
}

}  // namespace
}  // namespace vp::test
