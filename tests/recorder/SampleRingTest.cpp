/*
 * Tests SampleRing, which keeps the most recent samples up to a fixed capacity, oldest first, and
 * counts every push. At builds a sample whose seconds and packet bytes both carry the given
 * number, so the order can be checked.
 */
#include <gtest/gtest.h>

#include "recorder/SampleRing.h"

namespace vzt {
namespace {

LiveSample At(double seconds) {
  LiveSample s;
  s.seconds = seconds;
  s.packet.assign(9, static_cast<std::uint8_t>(seconds));
  return s;
}

TEST(SampleRing, KeepsTheNewestInOrderAndNoMore) {
  SampleRing ring(4);
  for (int i = 0; i < 3; ++i) ring.Push(At(i));
  ASSERT_EQ(ring.Size(), 3u);
  EXPECT_EQ(ring.At(0).seconds, 0);
  // After 11 pushes into 4 slots, the ring holds the samples for 7 to 10. TotalPushed still counts
  // all 11.
  for (int i = 3; i < 11; ++i) ring.Push(At(i));
  ASSERT_EQ(ring.Size(), 4u);
  EXPECT_EQ(ring.Capacity(), 4u);
  EXPECT_EQ(ring.TotalPushed(), 11u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ring.At(i).seconds, 7.0 + static_cast<double>(i));
    EXPECT_EQ(ring.At(i).packet[0], 7 + i);
  }
  EXPECT_EQ(ring.Newest().seconds, 10);
  // Indexes from Size() upward throw std::out_of_range.
  EXPECT_THROW(ring.At(4), std::out_of_range);
}

TEST(SampleRing, ClearEmptiesButKeepsTheRoom) {
  SampleRing ring(3);
  for (int i = 0; i < 5; ++i) ring.Push(At(i));
  // Clear empties the ring, but the capacity stays 3 for later pushes.
  ring.Clear();
  EXPECT_TRUE(ring.Empty());
  ring.Push(At(42));
  EXPECT_EQ(ring.Size(), 1u);
  EXPECT_EQ(ring.Newest().seconds, 42);
  EXPECT_EQ(ring.Capacity(), 3u);
}

}  // namespace
}  // namespace vzt
