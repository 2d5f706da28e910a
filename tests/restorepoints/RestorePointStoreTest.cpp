/*
 * Tests RestorePointStore, which files restore points under a root in one folder per controller,
 * named by the identification text. Each point is an encrypted configuration file plus a plain
 * index entry of key=value lines naming it. The entry also holds the time, a sequence number, the
 * reason, the port, the version and any job fields that are set. Store numbers each new point
 * above the entries it finds. A configuration equal to the newest by number only rewrites that
 * entry, and points past the limit are pruned from the lowest rank. List reads entries back newest
 * first and skips damaged ones or ones naming a file they should not, while ListAll merges all
 * controllers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configfile/Container.h"
#include "configfile/TextBuffer.h"
#include "fixtures/AwkwardJobTexts.h"
#include "fixtures/TestFiles.h"
#include "job/JobFields.h"
#include "restorepoints/RestorePointStore.h"

using namespace vzt;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class RestorePointStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root carries the process id and the test's name, so no two tests share a folder, and
    // remove_all makes each test start from nothing.
    root = fs::temp_directory_path() /
           ("vzt_rp_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Every request uses the same identification, so all points land in Folder() unless a test
  // changes it.
  RestorePointRequest Request(const std::string& text, RestoreReason reason = RestoreReason::Connect) {
    RestorePointRequest r;
    r.reason = reason;
    r.identification = "0824180000000000";
    r.port = "/dev/ttyUSB0";
    r.version = "1.0.0";
    r.configurationText = text;
    return r;
  }

  // Decrypts a stored configuration back to text; a failed decrypt fails the test.
  static std::string Decrypted(const fs::path& file) {
    TextBuffer buffer;
    EXPECT_TRUE(decrypt(file, buffer));
    return std::string(buffer.Text());
  }

  // Collects names only, so a test can count files and check that foreign ones survive.
  static std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path Folder() const { return root / "0824180000000000"; }

  // An index entry and a configuration file beside it, as the store names them.
  void WriteEntry(const std::string& base, const std::string& index) const {
    // The .qcf only has to exist, and no test that uses this helper decrypts it.
    std::ofstream(Folder() / (base + ".qcf")) << "any";
    std::ofstream(Folder() / (base + ".idx")) << index;
  }

  // The entry as a program from before the numbering wrote it.
  static void DropSequence(const fs::path& index) {
    std::ifstream in(index);
    std::string kept, line;
    while (std::getline(in, line))
      if (line.rfind("sequence=", 0) != 0) kept += line + "\n";
    // The input is closed before the same file is truncated and rewritten.
    in.close();
    std::ofstream(index, std::ios::trunc) << kept;
  }

  fs::path root;
  // A fixed instant. The expected index times below are this instant and offsets from it, exact to
  // the millisecond.
  std::chrono::system_clock::time_point t0 = std::chrono::system_clock::from_time_t(1800000000);
};

TEST_F(RestorePointStoreTest, StoresAnEncryptedFileAndAPlainIndexEntry) {
  RestorePointStore store(root);
  const auto outcome = store.Store(Request("[CONFIGURAZIONE]\r\nA=1\r\n", RestoreReason::BeforeErase), t0);
  ASSERT_EQ(outcome.kind, StoreOutcome::Kind::Stored) << outcome.error;
  // The configuration is stored encrypted and decrypts to the same text.
  EXPECT_EQ(Decrypted(outcome.file), "[CONFIGURAZIONE]\r\nA=1\r\n");

  const auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].file, outcome.file);
  EXPECT_EQ(points[0].file.parent_path(), Folder());
  // The time is written in UTC with milliseconds and a Z suffix.
  EXPECT_EQ(points[0].time, "2027-01-15T08:00:00.000Z");
  EXPECT_EQ(points[0].reason, RestoreReason::BeforeErase);
  EXPECT_EQ(points[0].identification, "0824180000000000");
  EXPECT_EQ(points[0].port, "/dev/ttyUSB0");
  EXPECT_EQ(points[0].version, "1.0.0");
  // Nothing but the two files: no work file is left behind.
  EXPECT_EQ(FilesIn(Folder()).size(), 2u);
}

TEST_F(RestorePointStoreTest, SameConfigurationAsTheNewestOnlyMovesItsTime) {
  RestorePointStore store(root);
  ASSERT_EQ(store.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Stored);
  // Same text as the newest, so the existing entry only gets the later time, 5 s on.
  const auto again = store.Store(Request("A=1"), t0 + 5s);
  EXPECT_EQ(again.kind, StoreOutcome::Kind::SameAsNewest);
  auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].time, "2027-01-15T08:00:05.000Z");

  // Equal to an older one but not to the newest: stored again.
  ASSERT_EQ(store.Store(Request("A=2"), t0 + 10s).kind, StoreOutcome::Kind::Stored);
  // A=1 matches the older point but not the newest, A=2, so it is stored as a third point and
  // lists first.
  ASSERT_EQ(store.Store(Request("A=1"), t0 + 20s).kind, StoreOutcome::Kind::Stored);
  points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(Decrypted(points[0].file), "A=1");
  EXPECT_EQ(Decrypted(points[1].file), "A=2");
}

TEST_F(RestorePointStoreTest, EveryAwkwardJobComesBackFromTheIndexEntry) {
  RestorePointStore store(root);
  int n = 0;
  for (const auto& awkward : vzt::test::AwkwardJobTexts()) {
    SCOPED_TRACE(awkward.what);
    // A different text each round keeps the store from folding a case into SameAsNewest, and each
    // round gets its own second.
    RestorePointRequest request = Request("A=" + std::to_string(++n));
    request.job = vzt::test::JobOfText(awkward.text);
    ASSERT_EQ(store.Store(request, t0 + n * 1s).kind, StoreOutcome::Kind::Stored);
    const auto points = store.List("0824180000000000");
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].job, request.job);
    // The entry's own lines are untouched by whatever the job holds.
    EXPECT_EQ(points[0].reason, RestoreReason::Connect);
    // The configuration file shares its index entry's base name, so a job text cannot redirect the
    // entry's file line.
    EXPECT_EQ(points[0].file.filename().string(), points[0].index.stem().string() + ".qcf");
    // Points are numbered one more than the last, so the n-th stored point carries n.
    EXPECT_EQ(points[0].sequence, static_cast<std::uint64_t>(n));
  }
}

TEST_F(RestorePointStoreTest, JobLinesAreWrittenOnlyForFieldsThatAreSet) {
  RestorePointStore store(root);
  RestorePointRequest request = Request("A=1");
  request.job.plate = "AB 123\nCD";
  const auto outcome = store.Store(request, t0);
  ASSERT_EQ(outcome.kind, StoreOutcome::Kind::Stored);
  const auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  std::ifstream in(points[0].index);
  const std::string index((std::istreambuf_iterator<char>(in)), {});
  // The newline in the plate is written as a backslash and n, so the value stays on its one line.
  EXPECT_NE(index.find("\njob.plate=AB 123\\nCD\n"), std::string::npos) << index;
  // Fields left empty get no line at all.
  EXPECT_EQ(index.find("job.customer"), std::string::npos);
  EXPECT_EQ(points[0].job, request.job);
}

TEST_F(RestorePointStoreTest, SameConfigurationTakesTheNewJobButNoneKeepsTheOld) {
  RestorePointStore store(root);
  ASSERT_EQ(store.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Stored);
  RestorePointRequest request = Request("A=1");
  request.job = {"Rossi", "AB 123", "", "", ""};
  // Storing the same configuration with a job replaces the entry's job. The later store with no
  // job moves the time but keeps that job.
  ASSERT_EQ(store.Store(request, t0 + 5s).kind, StoreOutcome::Kind::SameAsNewest);
  auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].job, request.job);
  ASSERT_EQ(store.Store(Request("A=1"), t0 + 10s).kind, StoreOutcome::Kind::SameAsNewest);
  points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].time, "2027-01-15T08:00:10.000Z");
  EXPECT_EQ(points[0].job, request.job);
}

TEST_F(RestorePointStoreTest, EditedJobLinesAreFittedOrIgnored) {
  fs::create_directories(Folder());
  // Three characters more than the field's limit.
  const std::string longName(JobFieldLimit(JobField::Customer) + 3, 'c');
  // This hand-written entry covers four cases. The over-long customer is cut to the limit, the
  // unknown job.colour is ignored, and the escaped lone byte in the plate becomes the replacement
  // character. A line is split at its first '=' only, so the notes keep "a=b" and get their
  // newline back.
  WriteEntry("rp-20270115-080000-000", "time=2027-01-15T08:00:00.000Z\nreason=connect\nfile=rp-20270115-080000-000.qcf\n"
                                       "job.customer=" + longName + "\njob.colour=red\njob.plate=\\xC3\n"
                                       "job.notes=a=b\\nc\n");
  const auto points = RestorePointStore(root).List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].job.customer, longName.substr(0, JobFieldLimit(JobField::Customer)));
  EXPECT_EQ(points[0].job.plate, "\xEF\xBF\xBD");
  EXPECT_EQ(points[0].job.notes, "a=b\nc");
  EXPECT_EQ(points[0].job.vehicle, "");
}

TEST_F(RestorePointStoreTest, KeepsTheNewestHundredAndNoForeignFileIsTouched) {
  RestorePointStore store(root);
  fs::create_directories(Folder());
  const std::set<std::string> foreign = {"notes.txt", "rp-mine.qcf", "rp-20270115-080000-000.bak",
                                         "backup.qcf"};
  // The foreign files include names close to the store's own: a .qcf with the rp- prefix but no
  // time, an rp- name with another extension and a plain .qcf. All of them must survive pruning.
  for (const auto& name : foreign) std::ofstream(Folder() / name) << "keep me";
  for (int i = 0; i < 103; ++i) {
    const auto outcome = store.Store(Request("A=" + std::to_string(i)), t0 + std::chrono::seconds(i));
    ASSERT_EQ(outcome.kind, StoreOutcome::Kind::Stored) << i << " " << outcome.error;
  }
  const auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 100u);
  EXPECT_EQ(Decrypted(points.front().file), "A=102");
  // With 103 points and a limit of 100, A=0 to A=2 are pruned, leaving A=102 as the newest and A=3
  // as the oldest.
  EXPECT_EQ(Decrypted(points.back().file), "A=3");
  const auto files = FilesIn(Folder());
  // Two files per kept point, plus the untouched foreign ones.
  EXPECT_EQ(files.size(), 200u + foreign.size());
  for (const auto& name : foreign) EXPECT_TRUE(files.count(name)) << name;
}

TEST_F(RestorePointStoreTest, PointsInTheSameMillisecondGetNamesOfTheirOwn) {
  RestorePointStore store(root);
  const auto a = store.Store(Request("A=1"), t0);
  // The same instant with a different configuration, so the second point needs a file name of its
  // own.
  const auto b = store.Store(Request("A=2"), t0);
  ASSERT_EQ(b.kind, StoreOutcome::Kind::Stored);
  EXPECT_NE(a.file, b.file);
  EXPECT_EQ(store.List("0824180000000000").size(), 2u);
}

TEST_F(RestorePointStoreTest, DamagedOrForeignIndexEntriesAreNotListed) {
  RestorePointStore store(root);
  ASSERT_EQ(store.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Stored);
  // The cases are an unknown reason and a path climbing out. Then come an entry whose .qcf was
  // never written and one without key=value lines. The last are a store-named file in a sibling
  // folder, another point's file, a backslash path and a drive-prefixed name.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"rp-20270115-090000-000.idx", "time=2027\nreason=reboot\nfile=rp-20270115-090000-000.qcf\n"},
      {"rp-20270115-090001-000.idx", "time=2027\nreason=connect\nfile=../../etc/passwd\n"},
      {"rp-20270115-090002-000.idx", "time=2027\nreason=connect\nfile=rp-20270115-090002-000.qcf\n"},
      {"rp-20270115-090003-000.idx", "garbage"},
      // A file of ours by name, but outside the folder: pruning would remove it.
      {"rp-20270115-090004-000.idx", "time=2027\nreason=connect\nfile=../elsewhere/rp-20270115-090004-000.qcf\n"},
      // Another point's file: pruning this entry would remove that point's file.
      {"rp-20270115-090005-000.idx", "time=2027\nreason=connect\nfile=rp-20270115-080000-000.qcf\n"},
      // Out of the folder the way Windows reads a name: its folder separator, a drive.
      {"rp-20270115-090006-000.idx", "time=2027\nreason=connect\nfile=..\\elsewhere\\rp-20270115-090004-000.qcf\n"},
      {"rp-20270115-090007-000.idx", "time=2027\nreason=connect\nfile=C:rp-20270115-090007-000.qcf\n"},
  };
  // The sibling file exists, so the entry naming it is refused for where the file lies, not
  // because it is missing.
  std::filesystem::create_directories(Folder().parent_path() / "elsewhere");
  std::ofstream(Folder().parent_path() / "elsewhere" / "rp-20270115-090004-000.qcf") << "not a point";
  // Binary mode writes the texts exactly as given, with no line-end translation.
  for (const auto& c : cases) std::ofstream(Folder() / c.name, std::ios::binary) << c.text;
  // Only the genuine point is listed, and ListAll agrees.
  EXPECT_EQ(store.List("0824180000000000").size(), 1u);
  EXPECT_EQ(store.ListAll().size(), 1u);
}

// An entry opened and saved in a Windows editor gets CR LF line ends; it reads the same.
TEST_F(RestorePointStoreTest, AnEntryWithWindowsLineEndsReadsTheSame) {
  RestorePointStore store(root);
  ASSERT_EQ(store.Store(Request("A=1", RestoreReason::BeforeLoad), t0).kind, StoreOutcome::Kind::Stored);
  const RestorePoint before = store.List("0824180000000000").front();
  std::string text;
  // Every '\n' in the stored entry becomes "\r\n", and binary mode writes the pairs back
  // unchanged.
  for (char c : test::ReadFile(before.index.string())) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(before.index, std::ios::binary | std::ios::trunc) << text;

  const auto after = store.List("0824180000000000");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].file, before.file);
  EXPECT_EQ(after[0].time, before.time);
  EXPECT_EQ(after[0].sequence, before.sequence);
  EXPECT_EQ(after[0].reason, RestoreReason::BeforeLoad);
  EXPECT_EQ(after[0].identification, before.identification);
  EXPECT_EQ(after[0].port, before.port);
  EXPECT_EQ(Decrypted(after[0].file), "A=1");
}

// Points go by their number, not their date: a clock put back (or one that was ahead and
// was put right) neither prunes nor outranks the points stored before.
TEST_F(RestorePointStoreTest, AClockPutBackNeitherPrunesNorOutranksEarlierPoints) {
  // A limit of two points.
  RestorePointStore store(root, 2);
  ASSERT_EQ(store.Store(Request("A=1"), t0 + 48h).kind, StoreOutcome::Kind::Stored);
  ASSERT_EQ(store.Store(Request("A=2"), t0 + 24h).kind, StoreOutcome::Kind::Stored);
  // Stored at the earliest time, yet third by number, so it is the newest. The first point, dated
  // latest, is the one pruned.
  const auto now = store.Store(Request("A=3"), t0);
  ASSERT_EQ(now.kind, StoreOutcome::Kind::Stored);
  auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].file, now.file);
  EXPECT_EQ(points[0].sequence, 3u);
  EXPECT_EQ(points[0].time, "2027-01-15T08:00:00.000Z");  // the clock's time, kept for the user
  EXPECT_EQ(Decrypted(points[1].file), "A=2");
  EXPECT_EQ(points[1].sequence, 2u);

  // "The same as the newest" means the newest by number, not the one dated latest.
  EXPECT_EQ(store.Store(Request("A=2"), t0 + 1s).kind, StoreOutcome::Kind::Stored);
  // The same text as point 4, an hour before t0: SameAsNewest moves that point's time backwards.
  const auto same = store.Store(Request("A=2"), t0 - 1h);
  EXPECT_EQ(same.kind, StoreOutcome::Kind::SameAsNewest);
  points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].file, same.file);
  EXPECT_EQ(points[0].sequence, 4u);  // only its time moved
  EXPECT_EQ(points[0].time, "2027-01-15T07:00:00.000Z");
  EXPECT_EQ(points[1].file, now.file);
}

// Entries written before points were numbered: they still list and prune, after every
// numbered point and among themselves by time, and the numbers start at 1 beside them.
TEST_F(RestorePointStoreTest, EntriesWithoutANumberComeAfterNumberedOnesAndByTime) {
  // A limit of four points.
  RestorePointStore store(root, 4);
  // The three are stored out of time order. Once their sequence lines are dropped, they rank among
  // themselves by time and not by the order they were stored in.
  for (auto [text, at] : {std::pair{"old=2", t0 + 2h}, std::pair{"old=0", t0}, std::pair{"old=1", t0 + 1h}})
    ASSERT_EQ(store.Store(Request(text), at).kind, StoreOutcome::Kind::Stored);
  // Dropping every sequence line makes these three read as number 0.
  for (const auto& point : store.List("0824180000000000")) DropSequence(point.index);

  // The new points are dated a day before the old ones, yet they rank above them, numbered 1 and
  // 2.
  ASSERT_EQ(store.Store(Request("new=1"), t0 - 24h).kind, StoreOutcome::Kind::Stored);
  ASSERT_EQ(store.Store(Request("new=2"), t0 - 24h).kind, StoreOutcome::Kind::Stored);
  const auto points = store.List("0824180000000000");
  std::vector<std::string> texts;
  std::vector<std::uint64_t> sequences;
  for (const auto& point : points) {
    texts.push_back(Decrypted(point.file));
    sequences.push_back(point.sequence);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"new=2", "new=1", "old=2", "old=1"}));
  EXPECT_EQ(sequences, (std::vector<std::uint64_t>{2, 1, 0, 0}));
  // Five points with a limit of 4: old=0, the earliest of the unnumbered ones, goes with both its
  // files, leaving 8.
  EXPECT_EQ(FilesIn(Folder()).size(), 8u);  // old=0 pruned, both of its files
}

// Anything but plain digits that fit counts as no number: never a crash, never a point lost.
TEST_F(RestorePointStoreTest, BadNumbersInAnEntryCountAsNone) {
  // 18446744073709551614 is one below the largest 64-bit value. Leading zeros are accepted, while
  // signs, spaces, letters, hex and the empty text are not, and 0 reads the same as no number.
  const struct {
    const char* value;
    std::uint64_t sequence;
  } cases[] = {
      {"7", 7},
      {"007", 7},
      {"18446744073709551614", 18446744073709551614u},
      {"18446744073709551616", 0},  // one past the largest
      {"99999999999999999999999999", 0},
      {"-3", 0},
      {"+3", 0},
      {" 3", 0},
      {"3 ", 0},
      {"3x", 0},
      {"0x10", 0},
      {"", 0},
      {"0", 0},
  };
  fs::create_directories(Folder());
  int n = 0;
  std::map<std::string, std::uint64_t> expected;
  for (const auto& c : cases) {
    // Names run from second 10 upward, "090010", "090011" and so on, one per case, so each entry
    // has a file of its own.
    const std::string base = "rp-20270115-0900" + std::to_string(10 + n++) + "-000";
    WriteEntry(base, std::string("time=2027-01-15T09:00:00.000Z\nsequence=") + c.value +
                         "\nreason=connect\nfile=" + base + ".qcf\n");
    // The expected numbers are keyed by file name, because List returns entries by rank, not in
    // case order.
    expected[base + ".qcf"] = c.sequence;
  }
  RestorePointStore store(root);
  const auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), expected.size());
  for (const auto& point : points)
    EXPECT_EQ(point.sequence, expected[point.file.filename().string()]) << point.file;

  const auto stored = store.Store(Request("A=1"), t0);
  ASSERT_EQ(stored.kind, StoreOutcome::Kind::Stored) << stored.error;
  // The highest number found is one below the largest, so the new point takes the largest,
  // 18446744073709551615.
  EXPECT_EQ(store.List("0824180000000000").front().sequence, 18446744073709551615u);
}

// An entry already at the highest number: the new point cannot outrank it, but pruning still
// keeps the point just stored.
TEST_F(RestorePointStoreTest, PruningNeverRemovesThePointJustStored) {
  fs::create_directories(Folder());
  const std::string base = "rp-20270115-090000-000";
  // An entry already at the largest 64-bit number.
  WriteEntry(base, "time=2027-01-15T09:00:00.000Z\nsequence=18446744073709551615\nreason=connect\nfile=" +
                       base + ".qcf\n");
  // A limit of one point.
  RestorePointStore store(root, 1);
  const auto stored = store.Store(Request("A=1"), t0);
  ASSERT_EQ(stored.kind, StoreOutcome::Kind::Stored) << stored.error;
  const auto points = store.List("0824180000000000");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].file, stored.file);
  // The older point's configuration file is gone, so pruning removed that point and not the new
  // one.
  EXPECT_FALSE(fs::exists(Folder() / (base + ".qcf")));
}

#ifndef _WIN32  // POSIX file modes; Windows keeps them private by the profile's access list
// The configurations are the customer's: whatever the umask, nobody but the user reads them.
// A root left open by an older program is tightened, and so is an entry of its rewritten.
TEST_F(RestorePointStoreTest, FoldersAndFilesAreTheUsersAloneWhateverTheUmask) {
  fs::create_directories(root);
  // A root left open, as an older program could leave it.
  fs::permissions(root, fs::perms(0755));
  RestorePointStore store(root);
  // Under umask 022 alone, new files would come out 0644 and folders 0755.
  test::ScopedUmask mask(022);
  ASSERT_EQ(store.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Stored);
  // The entry is opened up, then rewritten by the SameAsNewest store below, which must tighten it
  // again.
  fs::permissions(store.List("0824180000000000").front().index, fs::perms(0644));
  ASSERT_EQ(store.Store(Request("A=1"), t0 + 1s).kind, StoreOutcome::Kind::SameAsNewest);
  ASSERT_EQ(store.Store(Request("A=2"), t0 + 2s).kind, StoreOutcome::Kind::Stored);

  // Both the preset root and the controller folder end at 0700.
  EXPECT_EQ(test::ModeOf(root.string()), 0700u);
  EXPECT_EQ(test::ModeOf(Folder().string()), 0700u);
  const auto names = FilesIn(Folder());
  EXPECT_EQ(names.size(), 4u);  // no temporary file left
  for (const auto& name : names) EXPECT_EQ(test::ModeOf((Folder() / name).string()), 0600u) << name;
}
#endif

TEST_F(RestorePointStoreTest, FolderThatCannotBeMadeIsAFailureWithItsReason) {
  std::ofstream(root.string() + ".file") << "x";
  // A root that is an existing file cannot become a folder.
  RestorePointStore store(root.string() + ".file");
  const auto outcome = store.Store(Request("A=1"), t0);
  EXPECT_EQ(outcome.kind, StoreOutcome::Kind::Failed);
  EXPECT_NE(outcome.error.find(root.string() + ".file"), std::string::npos) << outcome.error;
  fs::remove(root.string() + ".file");

  // An empty root fails too.
  RestorePointStore nowhere{fs::path()};
  EXPECT_EQ(nowhere.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Failed);
}

TEST_F(RestorePointStoreTest, ListsEveryControllerNewestFirst) {
  RestorePointStore store(root);
  auto other = Request("B=1");
  other.identification = "0824180000000001";
  ASSERT_EQ(store.Store(Request("A=1"), t0).kind, StoreOutcome::Kind::Stored);
  ASSERT_EQ(store.Store(other, t0 + 1s).kind, StoreOutcome::Kind::Stored);
  // A folder with no entries adds nothing to the listing.
  fs::create_directories(root / "not-a-controller");
  const auto all = store.ListAll();
  ASSERT_EQ(all.size(), 2u);
  // The other controller's point is the later one, so it lists first.
  EXPECT_EQ(all[0].identification, "0824180000000001");
  EXPECT_EQ(store.List("0824180000000001").size(), 1u);
  // An identification that climbs out of the root finds nothing.
  EXPECT_TRUE(store.List("../0824180000000001").empty());
}

// Numbers of different controllers are not compared: each keeps its own order, and the
// controllers interleave by time.
TEST_F(RestorePointStoreTest, ListAllKeepsEachControllersOrder) {
  RestorePointStore store(root);
  auto other = Request("B=1");
  other.identification = "0824180000000001";
  ASSERT_EQ(store.Store(Request("A=1"), t0 + 10s).kind, StoreOutcome::Kind::Stored);
  // A=2 is dated before A=1 but numbered after it.
  ASSERT_EQ(store.Store(Request("A=2"), t0).kind, StoreOutcome::Kind::Stored);  // clock put back
  ASSERT_EQ(store.Store(other, t0 + 5s).kind, StoreOutcome::Kind::Stored);
  std::vector<std::string> texts;
  for (const auto& point : store.ListAll()) texts.push_back(Decrypted(point.file));
  // A's points keep their order by number, A=2 before A=1, even though A=1 carries the latest time
  // of all. B=1, dated after A's newest by number, comes first.
  EXPECT_EQ(texts, (std::vector<std::string>{"B=1", "A=2", "A=1"}));
}

TEST(RestorePointNames, ReasonsAndIdentificationText) {
  for (auto reason : {RestoreReason::Connect, RestoreReason::BeforeLoad, RestoreReason::BeforeErase,
                      RestoreReason::BeforeRestore})
    EXPECT_EQ(ReasonFromName(ReasonName(reason)), reason);
  // Names match as written, so "Connect" with a capital is not a reason.
  EXPECT_FALSE(ReasonFromName("Connect"));
  const unsigned char record[] = {0x08, 0x24, 0xAB, 0x00};
  // Each byte becomes two lowercase hex digits, in order.
  EXPECT_EQ(IdentificationHex(record), "0824ab00");
}

#ifdef _WIN32
// The user's local application data, with whatever letters the user's name has.
TEST(RestorePointRoot, FollowsLocalAppData) {
  // The variable is saved here and put back at the end, so later tests see it unchanged.
  const wchar_t* kept = _wgetenv(L"LOCALAPPDATA");
  const std::wstring keptText = kept ? kept : L"";
  // A user name with letters outside ASCII must come through unchanged in the wide path.
  _wputenv_s(L"LOCALAPPDATA", L"C:\\Users\\Jos\u00e9 \u0141uk\\AppData\\Local");
  EXPECT_EQ(RestorePointStore::DefaultRoot().wstring(),
            L"C:\\Users\\Jos\u00e9 \u0141uk\\AppData\\Local\\vzt905\\restore-points");
  _wputenv_s(L"LOCALAPPDATA", L"");
  // An empty LOCALAPPDATA gives an empty root.
  EXPECT_TRUE(RestorePointStore::DefaultRoot().empty());
  _wputenv_s(L"LOCALAPPDATA", keptText.c_str());
}
#else
TEST(RestorePointRoot, FollowsXdgDataHome) {
  // Both variables are saved first, so they can be restored after the test.
  const char* kept = std::getenv("XDG_DATA_HOME");
  const std::string keptText = kept ? kept : "";
  const std::string keptHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data", 1);
  // An absolute XDG_DATA_HOME is used as the base.
  EXPECT_EQ(RestorePointStore::DefaultRoot(), fs::path("/data/vzt905/restore-points"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
  setenv("HOME", "/home/x", 1);
  EXPECT_EQ(RestorePointStore::DefaultRoot(), fs::path("/home/x/.local/share/vzt905/restore-points"));
  // HOME is put back, and XDG_DATA_HOME is restored or removed to match how it was found.
  setenv("HOME", keptHome.c_str(), 1);
  if (kept)
    setenv("XDG_DATA_HOME", keptText.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}
#endif

}  // namespace
