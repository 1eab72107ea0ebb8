// The round's image cache: decodes each catalogue picture once and hands the same pixels to
// every user, counting references; makes mirrored copies on demand. Pictures are shared, so
// dropping the cache leaves every picture still shown intact.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "rt/display.h"
#include "utils/ImageCacheEntry.h"

namespace data {
class ImageAssetClass;
}

namespace utils {

class ImageRepository {
 public:
  // Keep the acquisition statistics.
  static constexpr bool STATS = true;

  ImageRepository() = default;
  virtual ~ImageRepository() = default;
  ImageRepository(const ImageRepository&) = delete;
  ImageRepository& operator=(const ImageRepository&) = delete;

  // Acquire then release: a mirrored copy without changing the count.
  virtual std::shared_ptr<rt::BitmapData> reload(const data::ImageAssetClass* imgClass,
                                                 bool flipX = false, bool flipY = false);
  virtual std::shared_ptr<rt::BitmapData> placeholder(int32_t width, int32_t height, uint32_t color,
                                                      const std::string& label, int32_t unused = 1,
                                                      int32_t innerWidth = 0,
                                                      int32_t innerHeight = 0);
  // One more reference; the picture, or its mirrored copy. Null for a null class.
  virtual std::shared_ptr<rt::BitmapData> acquire(const data::ImageAssetClass* imgClass,
                                                  bool flipX = false, bool flipY = false,
                                                  uint32_t color = 0xFFFFFFFF);
  virtual void release(const data::ImageAssetClass* imgClass);

  // "I_" + the picture's catalogue name, e.g. I_SMOKE.
  static std::string keyFromClass(const data::ImageAssetClass& imgClass);

  // The entry under a key, or null (statistics and tests).
  const ImageCacheEntry* entry(const std::string& key) const;
  size_t size() const { return _cache.size(); }

  bool disposeIfUnused = false;

 protected:
  // The decoding step: a new instance of the picture class.
  virtual std::shared_ptr<rt::BitmapData> _createBitmapData(const data::ImageAssetClass& imgClass);

 private:
  // keyFromClass written into _key, which keeps its capacity from call to call.
  std::string_view keyOf(const data::ImageAssetClass& imgClass);

  std::map<std::string, ImageCacheEntry, std::less<>> _cache;
  std::string _key;
};

}  // namespace utils
