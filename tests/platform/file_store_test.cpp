/*
 * Runs FileStore against real files in a fresh folder and provokes failures with real obstacles:
 * folders in the way, links to /dev/full, FIFOs, file modes and a repeating signal. Atomic writes
 * go through a .tmp staging file and keep the previous contents as .bak, and most checks ask which
 * of these files exist afterwards and what they hold. Reads are checked for their size cap, for
 * the kind of file they accept and for falling back to .bak. The fixture supplies the folder, a
 * store and the error string that the calls fill in. Reads that might block run in a child process
 * with an alarm.
 */
#include "platform/file_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A literal passed here ends at its first zero byte, so data that contains zeros has to be built
// as Bytes directly.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A fresh folder per test, removed afterwards even when a test made it read-only.
class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests of one run share a process id, so the random number is what tells their folders
        // apart.
        folder = fs::temp_directory_path() / ("vesk-file-store-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // Entries cannot be deleted from a folder without write permission, so the mode is
        // restored before the removal. Both calls take an error code and so report no failure by
        // throwing.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Only a regular file: a link to /dev/full left by a broken write would never end.
    static Bytes contents(const fs::path& path) {
        // A missing file also gives empty bytes, so a comparison proves that a file is there only
        // when the expected bytes are not empty.
        if (!fs::is_regular_file(fs::symlink_status(path))) return {};
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Nothing of ours is left at the staging path: no file, no link (a folder we did not make may stay).
    static bool nothing_left_at(const fs::path& path) {
        // symlink_status looks at the link itself; following it would make a dangling link look
        // like nothing at all.
        return !fs::exists(fs::symlink_status(path)) || fs::is_directory(fs::symlink_status(path));
    }

    fs::path folder;
    FileStore store;
    std::string error;
};

// A repeating timer whose handler does not ask for interrupted calls to be restarted, as a
// profiler's or a library's timer may: any system call of the store can fail with EINTR.
class InterruptingTimer {
public:
    // The interval must stay below one million microseconds, the limit of the field it is stored
    // in, and zero would leave the timer off.
    explicit InterruptingTimer(suseconds_t microseconds) {
        struct sigaction action {};
        // The handler has to exist although it does nothing: an ignored signal interrupts no
        // system call, and the default action of SIGALRM ends the process.
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART
        // The handler goes in before the timer starts, or an early tick would meet the default
        // action.
        sigaction(SIGALRM, &action, &previous);
        // The first pair is the repeat interval and the second the delay before the first tick; a
        // zero interval would fire only once.
        const itimerval every{{0, microseconds}, {0, microseconds}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    // The timer stops before the old action returns. In the other order a late tick would reach
    // that action, which by default ends the process.
    ~InterruptingTimer() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous, nullptr);
    }
    // The timer and the signal action belong to the whole process, so a copy would stop and
    // restore them a second time.
    InterruptingTimer(const InterruptingTimer&) = delete;
    InterruptingTimer& operator=(const InterruptingTimer&) = delete;

private:
    // The action found at construction, handed back by the destructor.
    struct sigaction previous {};
};

}  // namespace

TEST_F(FileStoreTest, AtomicWriteReplacesTheFileAndKeepsThePreviousAsBackup) {
    const fs::path path = folder / "vault-run.save";
    ASSERT_TRUE(store.write_atomic(path, bytes_of("first"), error)) << error;
    // The first write has nothing to keep, so no backup appears; from the second write on, .bak is
    // one save behind.
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".bak")));
    ASSERT_TRUE(store.write_atomic(path, bytes_of("second"), error)) << error;
    EXPECT_EQ(contents(path), bytes_of("second"));
    EXPECT_EQ(contents(FileStore::sibling(path, ".bak")), bytes_of("first"));
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".tmp")));
}

// A secret's file and its backup stay owner-only, even over files that were readable by all
// (an older save, a .tmp left by a stopped write).
TEST_F(FileStoreTest, OwnerOnlyWriteRestrictsTheFileAndItsBackup) {
    const fs::path path = folder / "secret.json";
    std::ofstream(path) << "old";
    std::ofstream(FileStore::sibling(path, ".tmp")) << "left over";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The mode given when a file is opened for creation applies only to a new file, so a leftover
    // staging file open to everyone shows whether the store also tightens an existing one.
    fs::permissions(FileStore::sibling(path, ".tmp"), fs::perms::all);
    ASSERT_TRUE(store.write_atomic(path, bytes_of("new"), error, FileStore::Access::owner_only)) << error;
    const auto owner_rw = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(path).permissions(), owner_rw);
    // The backup holds the previous secret, so it needs the same mode as the main file.
    EXPECT_EQ(fs::status(FileStore::sibling(path, ".bak")).permissions(), owner_rw);
    EXPECT_EQ(contents(FileStore::sibling(path, ".bak")), bytes_of("old"));
    EXPECT_EQ(contents(path), bytes_of("new"));
}

TEST_F(FileStoreTest, FailedAtomicWriteLeavesTheOldFileByteForByte) {
    struct Case {
        const char* label;
        // Blocks one step of the write. A folder at .tmp stops the open, /dev/full can be opened
        // but fails the write itself, and a folder with something in it at .bak stops the backup.
        void (*sabotage)(const fs::path& path);
        const char* expected_error;
    };
    const Case cases[] = {
        {"a folder stands at the .tmp path",
         [](const fs::path& path) { fs::create_directory(FileStore::sibling(path, ".tmp")); }, "cannot open"},
        {"the disk is full (.tmp links to /dev/full)",
         [](const fs::path& path) { fs::create_symlink("/dev/full", FileStore::sibling(path, ".tmp")); },
         "No space left on device"},
        {"a folder stands at the .bak path",
         [](const fs::path& path) { fs::create_directories(FileStore::sibling(path, ".bak") / "inside"); },
         "cannot copy"},
    };
    // The zero byte, 255 and the CR LF pair would show up any handling as text or as a
    // zero-terminated string.
    const Bytes old_bytes = {'o', 'l', 'd', 0, 255, '\r', '\n'};
    for (const Case& c : cases) {
        // Not every system has /dev/full. The case is recognised by its expected error, so the two
        // strings must stay equal.
        if (std::string_view(c.expected_error) == "No space left on device" && !fs::exists("/dev/full"))
            continue;
        // c refers into the array, so the subtraction gives the index of the case. A path for each
        // case keeps one obstacle out of the next case's way.
        const fs::path path = folder / (std::string("case-") + std::to_string(&c - cases) + ".save");
        ASSERT_TRUE(store.write_in_place(path, old_bytes, error)) << error;
        c.sabotage(path);
        // Cleared so that a message from an earlier round cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(store.write_atomic(path, bytes_of("new contents"), error)) << c.label;
        EXPECT_NE(error.find(c.expected_error), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(contents(path), old_bytes) << c.label;
        EXPECT_TRUE(nothing_left_at(FileStore::sibling(path, ".tmp"))) << c.label;
    }
}

TEST_F(FileStoreTest, AMainFileThatCannotBeReadIsMovedAsideAndTheSaveGoesThrough) {
    struct Case {
        const char* label;
        // Puts something at the main path that cannot be copied to a backup: a FIFO could block
        // the reader, /dev/zero never ends, and the other two refuse to be read as a file.
        void (*make)(const fs::path& path);
        bool (*kept)(const fs::path& aside);  // what now stands under the refused name
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& path) { fs::create_directories(path / "inside"); },
         [](const fs::path& aside) { return fs::is_directory(aside / "inside"); }},
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [](const fs::path& aside) { return fs::is_fifo(aside); }},
        {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
         [](const fs::path& aside) { return fs::read_symlink(aside) == "/dev/zero"; }},
        {"no read permission",
         [](const fs::path& path) {
             std::ofstream(path) << "old";
             // The matching check asks only for the size, the three bytes of "old", because that
             // needs no permission to read the file.
             fs::permissions(path, fs::perms::none);
         },
         [](const fs::path& aside) { return fs::file_size(aside) == 3; }},
    };
    for (const Case& c : cases) {
        // Root can read a file whatever its mode, so nothing would be moved aside. The label
        // selects the case and must match the table.
        if (std::string_view(c.label) == "no read permission" && ::geteuid() == 0) continue;
        const fs::path path = folder / (std::string("case-") + std::to_string(&c - cases) + ".save");
        c.make(path);
        EXPECT_TRUE(store.write_atomic(path, bytes_of("new"), error)) << c.label << ": " << error;
        EXPECT_EQ(contents(path), bytes_of("new")) << c.label;
        // A second save shows that the path works normally again: the first one's contents become
        // the backup, not the thing that was moved aside.
        EXPECT_TRUE(store.write_atomic(path, bytes_of("newer"), error)) << c.label << ": " << error;
        EXPECT_EQ(contents(FileStore::sibling(path, ".bak")), bytes_of("new")) << c.label;
        // The name continues after ".refused-" with a part the test does not fix, so the folder is
        // searched. Exactly one match means that the first save moved the obstacle and the second
        // moved nothing.
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(path.filename().string() + ".refused-")) {
                ++kept;
                EXPECT_TRUE(c.kept(entry.path())) << c.label;
            }
        EXPECT_EQ(kept, 1) << c.label;
    }
}

TEST_F(FileStoreTest, AShortCopyToTheBackupLeavesTheOldBackupWhole) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full to fill the disk";
    const fs::path path = folder / "vesk-profile.json";
    const fs::path backup = FileStore::sibling(path, ".bak");
    ASSERT_TRUE(store.write_atomic(path, bytes_of("one"), error)) << error;
    ASSERT_TRUE(store.write_atomic(path, bytes_of("two"), error)) << error;
    // The backup has a staging file of its own, vesk-profile.json.bak.tmp. Linking it to /dev/full
    // makes the copy run out of space before either the old backup or the main file is replaced,
    // so they stay at "one" and "two".
    fs::create_symlink("/dev/full", FileStore::sibling(backup, ".tmp"));
    EXPECT_FALSE(store.write_atomic(path, bytes_of("three"), error));
    EXPECT_NE(error.find("cannot copy"), std::string::npos) << error;
    EXPECT_EQ(contents(path), bytes_of("two"));
    EXPECT_EQ(contents(backup), bytes_of("one"));
    EXPECT_TRUE(nothing_left_at(FileStore::sibling(backup, ".tmp")));
}

TEST_F(FileStoreTest, MoveAsideKeepsTheFileUnderItsNewNameAndNeverReplacesOne) {
    const fs::path path = folder / "vesk-profile.json";
    const fs::path aside = folder / "vesk-profile.json.refused";
    ASSERT_TRUE(store.write_in_place(path, bytes_of("first"), error)) << error;
    ASSERT_TRUE(store.move_aside(path, aside, error)) << error;
    EXPECT_FALSE(store.exists(path));
    EXPECT_EQ(contents(aside), bytes_of("first"));
    ASSERT_TRUE(store.write_in_place(path, bytes_of("second"), error)) << error;
    // The target name is taken now, and a plain rename would silently replace the file there. The
    // refusal has to leave both files as they were.
    EXPECT_FALSE(store.move_aside(path, aside, error));
    EXPECT_EQ(contents(aside), bytes_of("first"));
    EXPECT_EQ(contents(path), bytes_of("second"));
}

TEST_F(FileStoreTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through folder permissions; the other failure cases cover this";
    const fs::path path = folder / "profile.json";
    ASSERT_TRUE(store.write_in_place(path, bytes_of("old"), error)) << error;
    // Without write permission no staging file can be created, while read and execute still let
    // the test look at the old file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(store.write_atomic(path, bytes_of("new"), error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(contents(path), bytes_of("old"));
}

TEST_F(FileStoreTest, WriteNewReplacesWithoutBackup) {
    const fs::path path = folder / "session.json";
    ASSERT_TRUE(store.write_new(path, bytes_of("one"), error)) << error;
    // write_new stages under .new instead of .tmp, and the contents it replaces are gone for good.
    ASSERT_TRUE(store.write_new(path, bytes_of("two"), error)) << error;
    EXPECT_EQ(contents(path), bytes_of("two"));
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".bak")));
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".new")));
}

TEST_F(FileStoreTest, FailedRenameRemovesTheStagingFile) {
    // A folder in the way lets the staging write succeed and the final rename fail.
    const fs::path path = folder / "active-runner.json";
    // The inner folder keeps the obstacle from being empty and shows afterwards that it was
    // neither replaced nor cleared.
    fs::create_directories(path / "occupied");
    EXPECT_FALSE(store.write_new(path, bytes_of("{}"), error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".new")));
    EXPECT_TRUE(fs::is_directory(path / "occupied"));
}

TEST_F(FileStoreTest, CappedReadTakesUpToTheCapAndRefusesMore) {
    const fs::path path = folder / "crew.json";
    ASSERT_TRUE(store.write_in_place(path, Bytes(8192, 'x'), error));
    // The cap is inclusive: 8192 bytes pass a cap of 8192. One byte less refuses the whole file
    // and returns no bytes, so a caller cannot mistake a cut-off file for a complete one.
    const FileStore::ReadResult at_cap = store.read_capped(path, 8192);
    EXPECT_TRUE(at_cap.ok) << at_cap.error;
    EXPECT_EQ(at_cap.bytes.size(), 8192u);
    const FileStore::ReadResult over_cap = store.read_capped(path, 8191);
    EXPECT_FALSE(over_cap.ok);
    EXPECT_TRUE(over_cap.bytes.empty());
    EXPECT_NE(over_cap.error.find("larger than 8191"), std::string::npos) << over_cap.error;

    const FileStore::ReadResult missing = store.read_capped(folder / "missing.json", 100);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("missing.json"), std::string::npos) << missing.error;
    EXPECT_FALSE(store.read_capped(folder, 1 << 20).ok);  // a folder is not a file
}

// Both modes: the memory-only store has to give the same answers as the disk.
TEST_F(FileStoreTest, ReadWithBackupFallsBackToTheBackup) {
    // Each spoiled file fails for one reason only. The 14 bytes of "bad checkpoint" fit the cap of
    // 16 but not this check, while the 33-byte text starts with "good" and fails only the cap.
    const auto valid = [](ByteView bytes) { return bytes.size() >= 4 && text_of(bytes).starts_with("good"); };
    struct Case {
        const char* label;
        // Works through the store, so the same function serves disk and memory. It uses
        // write_in_place because that leaves .bak alone; write_atomic would push "good 2" into the
        // backup and the expected "good 1" would be lost.
        void (*spoil_main)(FileStore& store, const fs::path& path);
        bool expect_backup;
    };
    const Case cases[] = {
        {"main is fine", [](FileStore&, const fs::path&) {}, false},
        {"main fails its check",
         [](FileStore& s, const fs::path& p) {
             std::string e;
             s.write_in_place(p, bytes_of("bad checkpoint"), e);  // within the cap
         },
         true},
        {"main is missing",
         [](FileStore& s, const fs::path& p) {
             std::string e;
             s.remove_file(p, e);
         },
         true},
        {"main is over the cap",
         [](FileStore& s, const fs::path& p) {
             std::string e;
             s.write_in_place(p, bytes_of("good but far too long for the cap"), e);
         },
         true},
    };
    for (const bool memory_only : {false, true}) {
        for (const Case& c : cases) {
            // A new store for each case keeps files held in memory from carrying over.
            FileStore subject;
            subject.set_memory_only(memory_only);
            const fs::path path = folder / (std::to_string(memory_only) + "-" + std::to_string(&c - cases));
            ASSERT_TRUE(subject.write_atomic(path, bytes_of("good 1"), error)) << error;
            // Two writes are needed before there is a backup: now the main file holds "good 2" and
            // .bak holds "good 1".
            ASSERT_TRUE(subject.write_atomic(path, bytes_of("good 2"), error)) << error;
            c.spoil_main(subject, path);
            const FileStore::ReadResult read = subject.read_with_backup(path, 16, valid);
            const std::string where = std::string(c.label) + (memory_only ? " (memory)" : " (disk)");
            ASSERT_TRUE(read.ok) << where << ": " << read.error;
            EXPECT_EQ(read.from_backup, c.expect_backup) << where;
            EXPECT_EQ(read.text(), c.expect_backup ? "good 1" : "good 2") << where;
        }
    }
}

TEST_F(FileStoreTest, ReadWithBackupFailsWhenNeitherCopyPasses) {
    const fs::path path = folder / "hangar.json";
    ASSERT_TRUE(store.write_atomic(path, bytes_of("one"), error));
    ASSERT_TRUE(store.write_atomic(path, bytes_of("two"), error));
    // This check turns down both copies, so the error has to name the last one tried, the .bak
    // file, and the rejected bytes must not be handed out.
    const FileStore::ReadResult read = store.read_with_backup(path, 100, [](ByteView) { return false; });
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_NE(read.error.find("hangar.json.bak"), std::string::npos) << read.error;
}

TEST_F(FileStoreTest, MemoryOnlyNeverTouchesTheDisk) {
    store.set_memory_only(true);
    const fs::path sub = folder / "profiles";
    const fs::path path = sub / "profile.json";
    EXPECT_TRUE(store.ensure_dir(sub, error));
    EXPECT_TRUE(store.write_atomic(path, bytes_of("a"), error));
    EXPECT_TRUE(store.write_atomic(path, bytes_of("b"), error));
    EXPECT_TRUE(store.write_new(sub / "session.json", bytes_of("c"), error));
    EXPECT_EQ(store.read_capped(path, 10).text(), "b");
    EXPECT_EQ(store.read_capped(FileStore::sibling(path, ".bak"), 10).text(), "a");
    // Checked while the store still holds the profile, its backup and the session, so any of them
    // on disk would show, as would the folder made above.
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(store.remove_file(path, error));
    // A capped read does not turn to the backup, although .bak still holds "a".
    EXPECT_FALSE(store.read_capped(path, 10).ok);
}

TEST_F(FileStoreTest, EnsureDirMakesParentsAndFailsOverAFile) {
    EXPECT_TRUE(store.ensure_dir(folder / "a" / "b" / "c", error)) << error;
    EXPECT_TRUE(fs::is_directory(folder / "a" / "b" / "c"));
    ASSERT_TRUE(store.write_in_place(folder / "plain", bytes_of("x"), error));
    // A path component that is a regular file cannot become a folder, so the call fails and must
    // say why.
    EXPECT_FALSE(store.ensure_dir(folder / "plain" / "sub", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FileStoreTest, OwnerOnlyFoldersAreMadePrivateAndExistingOnesKeepTheirMode) {
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Read back rather than written out, so the comparison is with the mode the folder really has.
    const auto before = fs::status(folder / "shared").permissions();
    EXPECT_TRUE(
        store.ensure_dir(folder / "shared" / "app" / "verification", error, FileStore::Access::owner_only))
        << error;
    EXPECT_EQ(fs::status(folder / "shared").permissions(), before);
    // Both new levels are checked: the one made on the way has to be as private as the last one.
    for (const fs::path& made : {folder / "shared" / "app", folder / "shared" / "app" / "verification"})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
}

TEST_F(FileStoreTest, RemoveFileTakesFilesAndToleratesMissingOnes) {
    const fs::path path = folder / "gone.json";
    ASSERT_TRUE(store.write_in_place(path, bytes_of("x"), error));
    EXPECT_TRUE(store.remove_file(path, error)) << error;
    EXPECT_FALSE(fs::exists(path));
    // Success means that the file is absent afterwards, so removing it twice is no error.
    EXPECT_TRUE(store.remove_file(path, error)) << error;
    fs::create_directory(folder / "dir");
    // fs::remove would delete an empty folder; the store must refuse one.
    EXPECT_FALSE(store.remove_file(folder / "dir", error));
}

// A FIFO or a device in a file's place is refused at once: opening a FIFO for reading would
// wait for a writer forever. Each case runs in a child that a stray wait would leave to its
// alarm, so a hang fails the test instead of stalling it.
TEST_F(FileStoreTest, CappedReadRefusesAnythingButARegularFileWithoutWaiting) {
    // In this style the child starts the test program anew and runs this test up to the checked
    // statement, so it sets up a folder and a FIFO of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path fifo = folder / "options.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const fs::path link_to_fifo = folder / "linked-options.json";
    fs::create_symlink(fifo, link_to_fifo);
    const struct {
        const char* label;
        fs::path path;
    } cases[] = {
        {"a FIFO", fifo},
        {"a link to a FIFO", link_to_fifo},
        {"a device", "/dev/null"},
    };
    for (const auto& c : cases) {
        if (!fs::exists(c.path)) continue;
        // The child answers through its exit status: 0 for a refusal with the right message, 1 for
        // anything else. A read that blocks is ended by the alarm signal, which does not count as
        // exiting with code 0. _Exit leaves at once, so the child does not go on into the rest of
        // the test.
        EXPECT_EXIT(
            {
                ::alarm(20);  // a watchdog only: a refusal takes no measurable time
                const FileStore::ReadResult read = store.read_capped(c.path, 1 << 20);
                const bool refused =
                    !read.ok && read.error.find("is not a regular file") != std::string::npos;
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.label;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));  // nothing was replaced or removed
}

TEST_F(FileStoreTest, ReadWithBackupTakesTheBackupWhenAFifoStandsInTheFilesPlace) {
    const fs::path path = folder / "options.json";
    // Written straight to the .bak name, since a FIFO in the main place leaves no earlier save to
    // make it from.
    ASSERT_TRUE(store.write_in_place(FileStore::sibling(path, ".bak"), bytes_of("{}"), error)) << error;
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Status 0 requires all three: a successful read, the backup as its source and the backup's
    // text. Opening the FIFO to read it would wait for a writer until the alarm ends the child.
    EXPECT_EXIT(
        {
            ::alarm(20);
            const FileStore::ReadResult read =
                store.read_with_backup(path, 100, [](ByteView) { return true; });
            std::_Exit(read.ok && read.from_backup && read.text() == "{}" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FileStoreTest, SymlinkToARegularFileIsStillRead) {
    const fs::path target = folder / "real.json";
    ASSERT_TRUE(store.write_in_place(target, bytes_of("{}"), error)) << error;
    fs::create_symlink(target, folder / "linked.json");
    // The refusal of FIFOs and devices goes by what a link leads to, not by its being a link.
    const FileStore::ReadResult read = store.read_capped(folder / "linked.json", 100);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text(), "{}");
}

// A signal every 50 microseconds lands in every step of a save: the staging write, its fsync,
// the copy to .bak and the rename. Each save must still land whole, with the one before it as .bak.
TEST_F(FileStoreTest, SavesAndReadsSurviveARepeatingTimerSignal) {
    const fs::path path = folder / "vault-run.save";
    // 96 KiB gives the signals time to land inside a write. The save number shifts every byte, so
    // neighbouring saves differ everywhere and a mix of two would show: byte 10 of save 5 is 315,
    // stored as 59. The pattern repeats after 256 saves.
    const auto payload = [](int save) {
        Bytes bytes(96 << 10);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + save);
        return bytes;
    };
    constexpr int saves = 300;
    int failed = 0;
    std::string first_error;
    {
        // Lives only in this block, so the final checks, which read through a plain stream, run
        // without interruptions.
        const InterruptingTimer timer(50);
        for (int save = 0; save < saves; ++save) {
            const bool saved = store.write_atomic(path, payload(save), error);
            const FileStore::ReadResult read = store.read_capped(path, 1 << 20);
            // Failures are counted instead of asserted, so a broken store gives one message with
            // its first error and not hundreds.
            if (saved && read.ok && read.bytes == payload(save)) continue;
            if (failed++ == 0) first_error = "save " + std::to_string(save) + ": " + error + read.error;
        }
    }
    EXPECT_EQ(failed, 0) << first_error;
    EXPECT_EQ(contents(path), payload(saves - 1));
    // The last save is number 299, so the backup has to hold 298.
    EXPECT_EQ(contents(FileStore::sibling(path, ".bak")), payload(saves - 2));
    EXPECT_FALSE(fs::exists(FileStore::sibling(path, ".tmp")));
}
