// The round's image cache: one decode per picture and round, reference counts that only
// acquisitions and releases move, mirrored copies made once and pixel-exact, and the
// acquisition statistics on the millisecond timer.
#include <gtest/gtest.h>

#include <memory>

#include "data/ImageAssets.h"
#include "rt/runtime.h"
#include "utils/ImageRepository.h"

namespace {

using data::ImageAssets;

// A cache whose decoder counts and makes a 3 x 2 picture with six different pixels.
class CountingRepository : public utils::ImageRepository {
 public:
  int decodes = 0;

 protected:
  std::shared_ptr<rt::BitmapData> _createBitmapData(const data::ImageAssetClass&) override {
    ++decodes;
    auto picture = std::make_shared<rt::BitmapData>(3, 2, true, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        picture->fillRect(rt::Rectangle(x, y, 1, 1), 0xFF000000u | pixel(x, y));
    return picture;
  }

 public:
  static uint32_t pixel(int x, int y) { return 0x100000u * (x + 1) + 0x10u * (y + 1); }
};

class ImageRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override { runtime.install(); }
  std::shared_ptr<rt::ManualClock> clock = std::make_shared<rt::ManualClock>();
  rt::Runtime runtime{clock};
  CountingRepository repo;
};

TEST_F(ImageRepositoryTest, OneDecodeSharedByEveryAcquisition) {
  clock->set(1000);
  auto a = repo.acquire(&ImageAssets::SMOKE);
  clock->set(1400);
  auto b = repo.acquire(&ImageAssets::SMOKE);
  auto c = repo.acquire(&ImageAssets::SMOKE);
  EXPECT_EQ(repo.decodes, 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b, c);
  const auto* e = repo.entry("I_SMOKE");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->rc, 3);
  EXPECT_EQ(e->la, 1400);
  // ((0 + 1400) - 1000) * 0.5, then ((200 + 1400) - 1400) * 0.5.
  EXPECT_EQ(e->avgp, 100);

  // Releases lower the count to 0 and no further; the picture stays cached.
  for (int i = 0; i < 5; ++i) repo.release(&ImageAssets::SMOKE);
  EXPECT_EQ(e->rc, 0);
  EXPECT_EQ(repo.acquire(&ImageAssets::SMOKE), a);
  EXPECT_EQ(repo.decodes, 1);
  // Releasing a picture never acquired changes nothing.
  repo.release(&ImageAssets::COINS);
  EXPECT_EQ(repo.entry("I_COINS"), nullptr);

  // A new round's cache decodes again.
  CountingRepository next;
  EXPECT_NE(next.acquire(&ImageAssets::SMOKE), a);
  EXPECT_EQ(next.decodes, 1);
}

TEST_F(ImageRepositoryTest, MirroredCopiesAreMadeOnceAndCountAsAcquisitions) {
  auto plain = repo.acquire(&ImageAssets::COINS);
  auto x1 = repo.acquire(&ImageAssets::COINS, true, false);
  auto x2 = repo.acquire(&ImageAssets::COINS, true, false);
  auto y = repo.acquire(&ImageAssets::COINS, false, true);
  auto xy = repo.acquire(&ImageAssets::COINS, true, true);
  EXPECT_EQ(x1, x2);
  EXPECT_NE(x1, plain);
  EXPECT_NE(xy, x1);
  EXPECT_NE(xy, y);
  const auto* e = repo.entry("I_COINS");
  EXPECT_EQ(e->rc, 5);
  EXPECT_EQ(e->bd_flip_x, x1);
  EXPECT_EQ(e->bd_flip_y, y);
  EXPECT_EQ(e->bd_flip_xy, xy);
  EXPECT_EQ(repo.decodes, 1);

  for (int py = 0; py < 2; ++py) {
    for (int px = 0; px < 3; ++px) {
      SCOPED_TRACE(testing::Message() << px << "," << py);
      const uint32_t opaque = 0xFF000000u;
      EXPECT_EQ(plain->getPixel32(px, py), opaque | CountingRepository::pixel(px, py));
      EXPECT_EQ(x1->getPixel32(px, py), opaque | CountingRepository::pixel(2 - px, py));
      EXPECT_EQ(y->getPixel32(px, py), opaque | CountingRepository::pixel(px, 1 - py));
      EXPECT_EQ(xy->getPixel32(px, py), opaque | CountingRepository::pixel(2 - px, 1 - py));
    }
  }

  // Reload swaps in a copy without changing the count.
  EXPECT_EQ(repo.reload(&ImageAssets::COINS, true, false), x1);
  EXPECT_EQ(e->rc, 5);
}

TEST_F(ImageRepositoryTest, KeysAndTheRealDecoder) {
  EXPECT_EQ(utils::ImageRepository::keyFromClass(ImageAssets::BITS_BREAD), "I_BITS_BREAD");
  EXPECT_EQ(utils::ImageRepository::keyFromClass(ImageAssets::SMOKE), "I_SMOKE");
  EXPECT_EQ(repo.acquire(nullptr), nullptr);

  // The plain cache decodes through the picture class from the art pack.
  runtime.assets().setRoot(QM_ART_PACK_DIR);
  utils::ImageRepository real;
  auto smoke = real.acquire(&ImageAssets::SMOKE);
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->width() % 60, 0);
  EXPECT_EQ(smoke->height() % 60, 0);
  EXPECT_EQ(real.acquire(&ImageAssets::SMOKE), smoke);
}

}  // namespace
