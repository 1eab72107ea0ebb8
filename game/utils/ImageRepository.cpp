/*
 * Keeps pictures in one map with reference counts, catalogue pictures and generated placeholders
 * under differently prefixed keys. acquire finds or decodes an entry, raises its count and answers
 * the plain picture or a mirrored copy, which is built once and stored beside it. release lowers
 * the count, and an entry that reaches zero is freed only when disposeIfUnused is set. The plain
 * and mirrored forms share one count, so each acquire is paired with one release of the same
 * class, whatever the flips.
 */
#include "utils/ImageRepository.h"

#include <cstdio>

#include "data/ImageAssetClass.h"
#include "rt/core.h"
#include "rt/numbers.h"

namespace utils {

namespace {

void eraseFirst(std::string& s, std::string_view part) {
  auto at = s.find(part);
  if (at != std::string::npos) s.erase(at, part.size());
}

std::string hex(uint32_t color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", color);
  return buf;
}

}  // namespace

// A text such as "[class ImageAssets_SMOKE]" is cut down to "SMOKE" before the prefix is added.
std::string ImageRepository::keyFromClass(const data::ImageAssetClass& imgClass) {
  std::string name = imgClass.toString();
  eraseFirst(name, "[class ");
  eraseFirst(name, "]");
  eraseFirst(name, "ImageAssets_");
  return "I_" + name;
}

// The view points into _key and is good only until the next call. Its text has to equal that of
// keyFromClass, because acquire looks up by this one and stores under the other.
std::string_view ImageRepository::keyOf(const data::ImageAssetClass& imgClass) {
  // keyFromClass without a new string: acquiring and releasing are done for every particle.
  _key.assign("I_");
  _key.append(imgClass.key());
  return _key;
}

const ImageCacheEntry* ImageRepository::entry(const std::string& key) const {
  auto it = _cache.find(key);
  return it == _cache.end() ? nullptr : &it->second;
}

std::shared_ptr<rt::BitmapData> ImageRepository::_createBitmapData(
    const data::ImageAssetClass& imgClass) {
  return imgClass.create();
}

std::shared_ptr<rt::BitmapData> ImageRepository::acquire(const data::ImageAssetClass* imgClass,
                                                         bool flipX, bool flipY, uint32_t) {
  if (!imgClass) return nullptr;
  auto it = _cache.find(keyOf(*imgClass));
  if (it == _cache.end()) {
    std::string key = keyFromClass(*imgClass);
    ImageCacheEntry fresh;
    fresh.rc = 1;
    fresh.bd = _createBitmapData(*imgClass);
    if (STATS) fresh.la = rt::getTimer();
    it = _cache.emplace(std::move(key), std::move(fresh)).first;
  } else {
    ImageCacheEntry& e = it->second;
    e.rc += 1;
    if (STATS) {
      const double now = rt::getTimer();
      // Averages the old value with the newest gap: an average of 100 and a gap of 300 give 200.
      // It starts at 0, so the first gap counts by half.
      e.avgp = ((e.avgp + now) - e.la) * 0.5;
      e.la = now;
    }
  }
  ImageCacheEntry& e = it->second;
  if (!flipX && !flipY) return e.bd;
  // Bound by reference, so that assigning the new copy below stores it in the entry.
  auto& copy = flipX && flipY ? e.bd_flip_xy : (flipX ? e.bd_flip_x : e.bd_flip_y);
  // With no decoded picture there are no pixels to mirror, and the answer is null.
  if (copy || !e.bd) return copy;
  const int w = e.bd->width(), h = e.bd->height();
  copy = std::make_shared<rt::BitmapData>(w, h, true, 0);
  rt::Matrix m;
  // Scaling by -1 moves the picture to negative coordinates, and the shift by the width brings it
  // back: for a width of 10, x = 0 lands on 10 and x = 10 on 0.
  if (flipX) m.concat(rt::Matrix(-1, 0, 0, 1, w, 0));
  if (flipY) m.concat(rt::Matrix(1, 0, 0, -1, 0, h));
  copy->draw(*e.bd, &m, false);
  return copy;
}

void ImageRepository::release(const data::ImageAssetClass* imgClass) {
  if (!imgClass) return;
  auto it = _cache.find(keyOf(*imgClass));
  if (it == _cache.end()) return;
  ImageCacheEntry& e = it->second;
  // A surplus release is ignored, so the count does not go below zero.
  if (e.rc <= 0) return;
  e.rc -= 1;
  if (disposeIfUnused && e.rc == 0) {
    // Disposing empties the pixels for every holder of these shared pictures, so the count has to
    // cover all their users. The entry is erased last because e refers into it.
    for (auto* picture : {&e.bd, &e.bd_flip_x, &e.bd_flip_y, &e.bd_flip_xy})
      if (*picture) (*picture)->dispose();
    _cache.erase(it);
  }
}

std::shared_ptr<rt::BitmapData> ImageRepository::reload(const data::ImageAssetClass* imgClass,
                                                        bool flipX, bool flipY) {
  auto picture = acquire(imgClass, flipX, flipY);
  release(imgClass);
  return picture;
}

std::shared_ptr<rt::BitmapData> ImageRepository::placeholder(int32_t width, int32_t height,
                                                             uint32_t color,
                                                             const std::string& label, int32_t,
                                                             int32_t innerWidth,
                                                             int32_t innerHeight) {
  const std::string key = "PLACEHOLDER[" + label + "]" + rt::numberToString(width) + "x" +
                          rt::numberToString(height) + "/" + hex(color);
  auto it = _cache.find(key);
  if (it != _cache.end()) {
    it->second.rc += 1;
    return it->second.bd;
  }
  ImageCacheEntry fresh;
  fresh.rc = 1;
  auto picture = std::make_shared<rt::BitmapData>(width, height, true, 0);
  // An inner size counts only from 1 up to the outer size; otherwise, as with the default 0, the
  // fill covers the full extent.
  const int32_t rw = innerWidth >= 1 && innerWidth <= width ? innerWidth : width;
  const int32_t rh = innerHeight >= 1 && innerHeight <= height ? innerHeight : height;
  // Centres the inner box on whole pixels: a width of 15 with an inner 10 gives 2.5, cut to 2.
  const double rx = rt::toInt32((width - rw) * 0.5);
  const double ry = rt::toInt32((height - rh) * 0.5);
  picture->fillRect(rt::Rectangle(rx, ry, rw, rh), color);
  if (!label.empty()) {
    auto field = std::make_shared<rt::TextField>(width, height);
    field->setWordWrap(true);
    field->setText(label);
    rt::Matrix at(1, 0, 0, 1, rx, ry - 2);
    picture->draw(*field, &at, false);
  }
  fresh.bd = picture;
  _cache.emplace(key, std::move(fresh));
  return picture;
}

}  // namespace utils
