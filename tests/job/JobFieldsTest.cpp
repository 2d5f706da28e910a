/*
 * Checks the five job fields: keys that map back to their fields, character counts of UTF-8 text,
 * limits in characters, the first fault in field order, the repair of stored text so it passes the
 * checks, and a one-line summary.
 */
#include <gtest/gtest.h>

#include <string>

#include "job/JobFields.h"

using namespace vzt;

namespace {

// Writing each field's key into its member and comparing with the aggregate shows each field
// reaches its own member, in the order customer, plate, vehicle, installer, notes; key lookup is
// exact, so Customer finds nothing.
TEST(JobFieldsTest, EveryFieldHasItsOwnKeyAndMember) {
  JobDetails job;
  for (JobField field : kJobFields) {
    EXPECT_EQ(JobFieldOfKey(JobFieldKey(field)), field);
    FieldText(job, field) = std::string(JobFieldKey(field));
  }
  EXPECT_EQ(job, (JobDetails{"customer", "plate", "vehicle", "installer", "notes"}));
  EXPECT_FALSE(JobFieldOfKey("Customer"));
  EXPECT_FALSE(JobFieldOfKey(""));
}

TEST(JobFieldsTest, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("abc"), 3u);
  EXPECT_EQ(CharacterCount("żółć"), 4u);
  EXPECT_EQ(CharacterCount("汽车"), 2u);
  // A four-byte sequence counts once; a stray 0xFF and a lead byte with nothing after it count as
  // one character each.
  EXPECT_EQ(CharacterCount("\xF0\x9F\x9A\x97"), 1u);
  EXPECT_EQ(CharacterCount("a\xFF\xC3"), 3u);
}

TEST(JobFieldsTest, LimitIsInCharacters) {
  const std::size_t limit = JobFieldLimit(JobField::Plate);
  std::string polish;
  // Ł takes two bytes, so this string is twice the limit in bytes yet exactly at it in characters.
  for (std::size_t i = 0; i < limit; ++i) polish += "Ł";
  EXPECT_EQ(CheckJobField(JobField::Plate, polish), JobFieldFault::None);
  EXPECT_EQ(CheckJobField(JobField::Plate, polish + "x"), JobFieldFault::TooLong);
  EXPECT_EQ(CheckJobField(JobField::Notes, std::string(JobFieldLimit(JobField::Notes), 'n')), JobFieldFault::None);
  EXPECT_EQ(CheckJobField(JobField::Notes, std::string(JobFieldLimit(JobField::Notes) + 1, 'n')),
            JobFieldFault::TooLong);
  EXPECT_EQ(CheckJobField(JobField::Customer, "Rossi \xC3"), JobFieldFault::NotUtf8);
}

TEST(JobFieldsTest, FirstFaultNamesTheField) {
  // Vehicle and installer are both wrong and vehicle comes first; the installer's 0xFF is reported
  // only once vehicle holds ok, while empty notes pass.
  JobDetails job{"ok", "ok", std::string(JobFieldLimit(JobField::Vehicle) + 1, 'v'), "\xFF", ""};
  const auto fault = FirstJobFault(job);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->field, JobField::Vehicle);
  EXPECT_EQ(fault->fault, JobFieldFault::TooLong);
  job.vehicle = "ok";
  EXPECT_EQ(FirstJobFault(job)->field, JobField::Installer);
  job.installer = "ok";
  EXPECT_FALSE(FirstJobFault(job));
}

TEST(JobFieldsTest, FittingRepairsWhatAFileMayHold) {
  struct Case {
    const char* what;
    std::string stored, fitted;
  };
  const std::string longPlate(JobFieldLimit(JobField::Plate) + 5, 'P');
  std::string cjkLimit, cjkOver;
  for (std::size_t i = 0; i < JobFieldLimit(JobField::Plate); ++i) cjkLimit += "车";
  cjkOver = cjkLimit + "车车";
  // Fitting cuts at the limit without splitting a character, turns each bad byte into U+FFFD (EF
  // BF BD), so the two bytes of a cut sequence give two of them, and drops NUL bytes.
  const Case cases[] = {
      {"sound text", "AB 123 CD", "AB 123 CD"},
      {"too long", longPlate, longPlate.substr(0, JobFieldLimit(JobField::Plate))},
      {"cut at a character", cjkOver, cjkLimit},
      {"malformed bytes", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"cut sequence at the end", "ab\xE6\xB1", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"nul bytes dropped", std::string("a\0b", 3), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fitted = FittedJobText(JobField::Plate, c.stored);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_EQ(CheckJobField(JobField::Plate, fitted), JobFieldFault::None);
  }
}

// Empty fields are skipped, the rest joined by a middle dot, a line break becomes a space and
// notes never appear.
TEST(JobFieldsTest, SummaryIsOneLineWithoutNotes) {
  EXPECT_EQ(JobSummary({}), "");
  EXPECT_EQ(JobSummary({"Rossi", "", "Fiat\nPanda", "", "notes"}), "Rossi · Fiat Panda");
  EXPECT_EQ(JobSummary({"", "AB123", "", "Bianchi", ""}), "AB123 · Bianchi");
}

}  // namespace
