/*
 * Tests the CSV recording round trip. CsvRecordingWriter writes header lines from a RecordingInfo
 * and then one row per LiveSample. ReadRecording and ParseRecording read the file back into a
 * Recording, whose Complete, error and errorLine report any damage. The fixture gives each test
 * its own temporary folder, a filled RecordingInfo, and a writer whose clock returns the fixture's
 * now field, so a test decides when gathered rows reach the file by assigning now. The later tests
 * cover the unit-bearing header row, full-disk and removed-folder failures, file modes, and the
 * reader's report of damage by line.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/AwkwardJobTexts.h"
#include "fixtures/TestFiles.h"
#include "job/JobFields.h"
#include "recorder/CsvRecordingReader.h"
#include "recorder/CsvRecordingWriter.h"
#include "recorder/CsvText.h"
#include "recorder/LiveColumns.h"
#include "recorder/LiveRecorder.h"

namespace vzt {
namespace {

namespace fs = std::filesystem;

class CsvRecordingTest : public ::testing::Test {
 protected:
  CsvRecordingTest() {
    // The process id and the test name both go into the folder name, so tests run in parallel
    // processes, or one after another, never share a file.
    folder = fs::temp_directory_path() / ("vzt-rec-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    path = (folder / "trace.csv").string();
    info.program = "vzt905 1.0.0";
    info.controller = "56 5a 54 39 30 35";
    info.port = "USB";
    // This equals Sample(0).wallMs, so the header's start time and the first row agree.
    info.startWallMs = 1765555200250;
    info.parameters = {{"GiriCutOff", "1500 RPM"}, {"RifLambdaAlMinimo", "0.549019607843137 V"}};
    // The lambda captures this and reads now on each call. The clock starts at 0 until a test
    // moves it.
    writer.SetClock([this] { return now; });
  }
  // Closed first: Windows removes no folder with an open file in it.
  ~CsvRecordingTest() override {
    writer.Close();
    std::error_code ec;
    // The error_code overload reports a failure in ec instead of throwing, so a removal that fails
    // cannot throw out of the destructor.
    fs::remove_all(folder, ec);
  }

  // Every row and column gets its own value: column c of row i holds c * 10.5 + i * 0.01, so c =
  // 2, i = 3 gives 21.03. The lambda column is then replaced with a value in 0..5 V. For i = 3, (3
  // * 37) % 256 = 111, and 5 * 111 / 255 ≈ 2.176.
  static LiveSample Sample(int i) {
    LiveSample s;
    s.wallMs = 1765555200250 + 100 * i;
    s.seconds = 0.1 * i;
    for (int c = 0; c < kLiveValueCount; ++c) s.values[static_cast<std::size_t>(c)] = c * 10.5 + i * 0.01;
    s.values[kLambda] = 5.0 * ((i * 37) % 256) / 255;
    // The first byte is i cast to uint8_t, so rows can be told apart. The fixed bytes include 0x00
    // and 0xff, the hex edge values.
    s.packet = {static_cast<std::uint8_t>(i), 0x00, 0xff, 0x10, 0x20, 0x30, 0x01, 0x02, 0x80};
    return s;
  }

  static std::string FileText(const std::string& p) {
    // Binary mode stops Windows from translating line ends, so the test sees the bytes exactly as
    // written.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path folder;
  std::string path;
  RecordingInfo info;
  std::int64_t now = 0;
  CsvRecordingWriter writer;
};

// Writes 50 rows, one holding a NaN value and one a gap row, and checks that the header, every
// value and every packet come back.
TEST_F(CsvRecordingTest, RoundTripKeepsHeaderValuesGapsAndBytes) {
  ASSERT_TRUE(writer.Open(path, info)) << writer.ErrorText();
  std::vector<LiveSample> written;
  for (int i = 0; i < 50; ++i) written.push_back(Sample(i));
  written[7].values[kTemperature] = std::nan("");  // a value the conversion could not give
  written[20].gap = true;
  // A gap row carries no packet. The check below expects every value of a gap row to read back as
  // missing, whatever the sample held.
  written[20].packet.clear();
  for (const LiveSample& s : written) ASSERT_TRUE(writer.Write(s));
  ASSERT_TRUE(writer.Close()) << writer.ErrorText();
  EXPECT_EQ(writer.RowsWritten(), written.size());

  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  EXPECT_EQ(r.info.program, info.program);
  EXPECT_EQ(r.info.controller, info.controller);
  EXPECT_EQ(r.info.port, info.port);
  EXPECT_EQ(r.info.startWallMs, info.startWallMs);
  EXPECT_EQ(r.info.parameters, info.parameters);
  ASSERT_EQ(r.samples.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const LiveSample &a = written[i], &b = r.samples[i];
    EXPECT_EQ(b.wallMs, a.wallMs) << i;
    // Seconds are compared within half a millisecond rather than exactly.
    EXPECT_NEAR(b.seconds, a.seconds, 0.0005) << i;
    EXPECT_EQ(b.gap, a.gap) << i;
    EXPECT_EQ(b.packet, a.packet) << i;
    for (std::size_t c = 0; c < a.values.size(); ++c) {
      if (a.gap || !HasValue(a.values[c])) {
        EXPECT_FALSE(HasValue(b.values[c])) << i << "," << c;
      } else {
        // The relative tolerance of 1e-5 plus 1e-9 absolute lets values at or near zero pass too.
        // For 21.03 the allowed error is about ±0.00021.
        EXPECT_NEAR(b.values[c], a.values[c], std::abs(a.values[c]) * 1e-5 + 1e-9) << i << "," << c;
      }
    }
  }
}

// The same path is opened again on each pass, so every awkward job text is written over the last
// one and read back alone.
TEST_F(CsvRecordingTest, EveryAwkwardJobComesBackFromTheHeader) {
  for (const auto& awkward : test::AwkwardJobTexts()) {
    SCOPED_TRACE(awkward.what);
    info.job = test::JobOfText(awkward.text);
    ASSERT_TRUE(writer.Open(path, info)) << writer.ErrorText();
    ASSERT_TRUE(writer.Write(Sample(1)));
    ASSERT_TRUE(writer.Close());
    const Recording r = ReadRecording(path);
    ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
    EXPECT_EQ(r.info.job, info.job);
    EXPECT_EQ(r.info.port, info.port);
    EXPECT_EQ(r.info.parameters, info.parameters);
    EXPECT_EQ(r.samples.size(), 1u);
    // A spreadsheet sees each header line as one cell, never the start of a quoted field.
    std::istringstream lines(FileText(path));
    std::string line;
    // The loop stops at the first line without "#", which is the column header row.
    while (std::getline(lines, line) && line.starts_with("#")) {
      if (line.starts_with("# job ")) {
        // The characters checked are comma, semicolon and double quote.
        EXPECT_EQ(line.find_first_of(",;\""), std::string::npos) << line;
      }
    }
  }
}

TEST_F(CsvRecordingTest, TheLongestJobFitsTheHeader) {
  for (JobField field : kJobFields) {
    std::string text;
    // Each field gets JobFieldLimit(field) pieces, alternating a four-byte UTF-8 sequence with
    // control byte 0x01. The header must therefore carry both multibyte text and control bytes at
    // full length.
    for (std::size_t i = 0; i < JobFieldLimit(field); ++i) text += i % 2 ? "\x01" : "\xF0\x9F\x9A\x97";
    FieldText(info.job, field) = text;
  }
  // No rows are written: a file holding only the header still reads back as Complete.
  ASSERT_TRUE(writer.Open(path, info));
  ASSERT_TRUE(writer.Close());
  const Recording r = ReadRecording(path);
  ASSERT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  EXPECT_EQ(r.info.job, info.job);
}

// A hand-written header checks three things. A plate four characters over its limit is cut to the
// limit. An unknown "colour" line does not stop the read. The escapes in notes are decoded: \n
// becomes a newline, and the lone byte \xC3, not valid UTF-8 by itself, becomes the Unicode
// replacement character. An empty customer line also gives an empty field.
TEST(CsvRecordingReader, EditedJobLinesAreFittedOrIgnored) {
  const std::string longPlate(JobFieldLimit(JobField::Plate) + 4, 'p');
  const Recording r = ParseRecording(std::string(kRecordingMagic) + "\n# job plate: " + longPlate +
                                     "\n# job colour: red\n# job notes: a\\nb\\xC3\n# job customer:\n" +
                                     ColumnHeaderRow() + "\n");
  ASSERT_TRUE(r.Complete()) << r.error;
  EXPECT_EQ(r.info.job.plate, longPlate.substr(0, JobFieldLimit(JobField::Plate)));
  EXPECT_EQ(r.info.job.notes, "a\nb\xEF\xBF\xBD");
  EXPECT_EQ(r.info.job.customer, "");
}

TEST_F(CsvRecordingTest, FileReadsAsPlainCsvWithUnitsInTheHeaderRow) {
  ASSERT_TRUE(writer.Open(path, info));
  ASSERT_TRUE(writer.Write(Sample(3)));
  ASSERT_TRUE(writer.Close());
  std::istringstream lines(FileText(path));
  std::string line, header, row;
  // Skips the header lines; line is left holding the first line without "#".
  while (std::getline(lines, line) && line.starts_with("#")) {}
  header = line;
  std::getline(lines, row);
  EXPECT_EQ(header,
            "time,seconds (s),ValoreLambda (V),ValoreTPS (V),ValoreMinTPS (V),ValoreGiri (RPM),"
            "ValorePosizioneAttuatore (steps),ValorePosizioneDefault (steps),FasciaLambda (band),"
            "FasciaTPS (band),ValoreTemperatura (°C),packet (hex)");
  // The data row has exactly as many fields as the header row names.
  EXPECT_EQ(SplitFields(row).size(), SplitFields(header).size());
  // Sample(3) has packet bytes 03 00 ff 10 20 30 01 02 80, and its hex is the row's last field.
  EXPECT_TRUE(row.ends_with(",0300ff1020300102" "80")) << row;
}

// The writer is opened at clock 0. The row written at 500 ms stays in memory and the file size
// does not change. The row written at 1000 ms sends both rows to the file, so the reader finds 2.
TEST_F(CsvRecordingTest, RowsReachTheFileWithinASecond) {
  ASSERT_TRUE(writer.Open(path, info));
  const auto headerSize = fs::file_size(path);
  now = 500;
  ASSERT_TRUE(writer.Write(Sample(0)));
  EXPECT_EQ(fs::file_size(path), headerSize) << "gathered, not yet written";
  now = 1000;
  ASSERT_TRUE(writer.Write(Sample(1)));
  EXPECT_GT(fs::file_size(path), headerSize);
  EXPECT_EQ(writer.RowsWritten(), 2u);
  EXPECT_EQ(ReadRecording(path).samples.size(), 2u);
}

#ifndef _WIN32  // a full disk is played by POSIX resource limits
// The child process gets a file size limit; the parent reads what it left.
TEST_F(CsvRecordingTest, FullDiskStopsTheRecordingAndKeepsWholeRows) {
  // Only the forked child gets the file size limit. The parent checks the child's exit status and
  // reads the file it left.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The soft and hard limits are both 200000 bytes, so writing past them fails with EFBIG.
    rlimit limit{200000, 200000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CsvRecordingWriter w;
    // Exit 10 means Open failed. Exit 11, below, means the failure was not reported as expected.
    if (!w.Open(path, info)) ::_exit(10);
    for (int i = 0; i < 100000; ++i)
      if (!w.Write(Sample(i))) break;
    // A correct report needs all of these: Failed set, error number EFBIG, the writer closed, and
    // the error text naming the file.
    const bool reported = w.Failed() && w.ErrorNumber() == EFBIG && !w.IsOpen() &&
                          w.ErrorText().find("trace.csv") != std::string::npos;
    // The count of rows it says are in the file, for the parent to compare.
    std::ofstream(path + ".rows") << w.RowsWritten();
    ::_exit(reported ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::size_t rows = 0;
  std::ifstream(path + ".rows") >> rows;
  EXPECT_LE(fs::file_size(path), 200000u);
  // The file ends on a newline, so no partial row is left behind.
  EXPECT_EQ(FileText(path).back(), '\n') << "the partial row is cut off";
  const Recording r = ReadRecording(path);
  EXPECT_TRUE(r.Complete()) << r.errorLine << ": " << r.error;
  // More than 100 rows proves the limit was reached partway through writing, not at the header.
  ASSERT_GT(rows, 100u);
  EXPECT_EQ(r.samples.size(), rows);
  // The last row read is Sample(rows - 1), so the rows in the file are the unbroken run from
  // Sample(0).
  EXPECT_EQ(r.samples.back().packet, Sample(static_cast<int>(rows) - 1).packet);
}
#endif

TEST_F(CsvRecordingTest, RemovedFolderStopsTheRecording) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to remove a folder while a file in it is open";
#endif
  ASSERT_TRUE(writer.Open(path, info));
  ASSERT_TRUE(writer.Write(Sample(0)));
  // The folder is removed while the file is still open.
  fs::remove_all(folder);
  // At 1500 ms more than a second has passed since Open, so the next Write tries to reach the file
  // and sees the folder gone.
  now = 1500;
  EXPECT_FALSE(writer.Write(Sample(1)));
  EXPECT_TRUE(writer.Failed());
  EXPECT_EQ(writer.ErrorNumber(), ENOENT);
  EXPECT_FALSE(writer.IsOpen());
  // Once failed, the writer refuses further rows.
  EXPECT_FALSE(writer.Write(Sample(2)));
}

TEST_F(CsvRecordingTest, AFolderThatIsNotThereIsReportedAtOpen) {
  // The missing folder is reported at Open, with ENOENT and the file name in the error text.
  EXPECT_FALSE(writer.Open((folder / "no" / "such.csv").string(), info));
  EXPECT_EQ(writer.ErrorNumber(), ENOENT);
  EXPECT_NE(writer.ErrorText().find("such.csv"), std::string::npos);
}

#ifndef _WIN32  // POSIX file modes; Windows keeps them private by the profile's access list
// Engine data of the user's customers: whatever the umask, a recording is the user's alone,
// in a folder the program makes (or finds open) the user's alone, and so is one written over.
TEST_F(CsvRecordingTest, RecordingsAreTheUsersAloneWhateverTheUmask) {
  // Points XDG_DATA_HOME inside the test folder, so DefaultRecordingPath creates its folders
  // there.
  test::ScopedEnv data("XDG_DATA_HOME", (folder / "data").string());
  const std::string writtenOver = (folder / "open.csv").string();
  test::WriteFile(writtenOver, "old");
  // An existing file left at 0644, together with umask 022, would normally stay readable by group
  // and others. The test expects 0600 after the writer opens it.
  fs::permissions(writtenOver, fs::perms(0644));
  test::ScopedUmask mask(022);

  const std::string recording = DefaultRecordingPath(info.startWallMs);
  ASSERT_FALSE(recording.empty());
  ASSERT_TRUE(writer.Open(recording, info)) << writer.ErrorText();
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(test::ModeOf(recording), 0600u);
  // Each folder the program creates on the way to the recordings folder gets mode 0700.
  for (const char* made : {"data", "data/vzt905", "data/vzt905/recordings"})
    EXPECT_EQ(test::ModeOf((folder / made).string()), 0700u) << made;

  // The recordings folder is loosened to 0755. DefaultRecordingFolder must tighten it back to 0700
  // when it finds it.
  fs::permissions(folder / "data/vzt905/recordings", fs::perms(0755));
  EXPECT_EQ(DefaultRecordingFolder(), (folder / "data/vzt905/recordings").string());
  EXPECT_EQ(test::ModeOf((folder / "data/vzt905/recordings").string()), 0700u);

  // Writing over the existing 0644 file leaves it at 0600.
  ASSERT_TRUE(writer.Open(writtenOver, info)) << writer.ErrorText();
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(test::ModeOf(writtenOver), 0600u);
}
#endif

std::string GoodFile(int rows) {
  std::string text = std::string(kRecordingMagic) + "\n# program: vzt905 1.0.0\n" + ColumnHeaderRow() + "\n";
  for (int i = 0; i < rows; ++i)
    text += "2025-12-12T17:00:0" + std::to_string(i) +
            ".000+01:00," + std::to_string(i) + ",0.45,1.2,0.6,850,120,100,1,0,80,00aabb\n";
  return text;
}

TEST(CsvRecordingReader, DamageIsReportedByLineWithTheRowsBeforeIt) {
  const std::string good = GoodFile(3);  // rows on lines 4, 5, 6
  // Each case gives the text to parse, the line the error must name, how many rows read before the
  // damage must be kept, and a piece of the error message.
  struct Case {
    std::string text;
    int line;
    std::size_t rowsKept;
    const char* says;
  } cases[] = {
      {"", 1, 0, "empty"},
      {"time,seconds\n1,2\n", 1, 0, "not a recording"},
      {std::string(kRecordingMagic) + "\n# program: x\n", 2, 0, "header row is missing"},
      {std::string(kRecordingMagic) + "\nlambda,rpm\n", 2, 0, "not the expected"},
      {good + "2025-12-12T17:00:09.000+01:00,9,0.45\n", 7, 3, "fields"},
      {good + "2025-12-12T17:00:09.000+01:00,9,0.45,1.2,0.6,850,120,100,1,0,80,00aab\n", 7, 3, "hex"},
      {good + "2025-12-12T17:00:09.000+01:00,9,0.4x,1.2,0.6,850,120,100,1,0,80,00\n", 7, 3, "column 3"},
      {good + "yesterday,9,0.45,1.2,0.6,850,120,100,1,0,80,00\n" + GoodFile(1), 7, 3, "time"},
      {good + "2025-12-12T17:00:09.000+01:00,-1,0.45,1.2,0.6,850,120,100,1,0,80,00\n", 7, 3, "seconds"},
      {good + std::string(5000, 'x') + "\n", 7, 3, "too long"},
  };
  for (const Case& c : cases) {
    const Recording r = ParseRecording(c.text);
    EXPECT_FALSE(r.Complete()) << c.says;
    EXPECT_EQ(r.errorLine, c.line) << c.says;
    EXPECT_EQ(r.samples.size(), c.rowsKept) << c.says;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

// Turns every line end of a good two-row file into CRLF and adds an empty CRLF line at the end.
// Both must read without error.
TEST(CsvRecordingReader, WindowsLineEndsAndEmptyLinesAreRead) {
  std::string text = GoodFile(2);
  std::string crlf;
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const Recording r = ParseRecording(crlf + "\r\n");
  EXPECT_TRUE(r.Complete()) << r.error;
  ASSERT_EQ(r.samples.size(), 2u);
  // The second row's speed field is 850, and its packet field 00aabb gives three bytes.
  EXPECT_EQ(r.samples[1].values[kSpeed], 850);
  EXPECT_EQ(r.samples[1].packet, (std::vector<std::uint8_t>{0x00, 0xaa, 0xbb}));
}

TEST(CsvRecordingReader, AMissingFileSaysWhich) {
  // A file that cannot be opened gives a Recording that is not Complete, and its error names the
  // path.
  const Recording r = ReadRecording("/nonexistent/trace.csv");
  EXPECT_FALSE(r.Complete());
  EXPECT_NE(r.error.find("/nonexistent/trace.csv"), std::string::npos);
}

}  // namespace
}  // namespace vzt
