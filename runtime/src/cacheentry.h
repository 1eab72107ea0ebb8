// Cache maps that keep their dropped nodes: objects come and go all round (dishes, their shadows
// at each scale step) and an entry is a heap node, so a dropped one is reused for the next new one.
#pragma once

#include <cstddef>
#include <vector>

namespace rt::compose {

inline constexpr size_t kSpareNodes = 256;
// Nodes made with the cache: a frame that shows many new objects at once (a round's first
// frames, a page of the collection) takes them instead of the heap, and the sweep gives them
// back.
inline constexpr size_t kStockedNodes = 128;

// Fills `spares` with kStockedNodes nodes, made through `map` under a key never looked up, and
// gives the map room for as many entries.
template <class Map>
void stockSpares(Map& map, std::vector<typename Map::node_type>& spares,
                 const typename Map::key_type& unused) {
  spares.reserve(kSpareNodes);
  map.reserve(kSpareNodes);
  while (spares.size() < kStockedNodes) {
    map.try_emplace(unused);
    spares.push_back(map.extract(unused));
  }
}

// The entry for `key`, made from a spare node when there is one.
template <class Map>
typename Map::mapped_type& cacheEntry(Map& map, std::vector<typename Map::node_type>& spares,
                                      const typename Map::key_type& key) {
  if (auto it = map.find(key); it != map.end()) return it->second;
  if (spares.empty()) return map[key];
  auto node = std::move(spares.back());
  spares.pop_back();
  node.key() = key;
  node.mapped() = {};
  return map.insert(std::move(node)).position->second;
}

// Drops the entries `dead` answers for (freeing them with `release`), keeping their nodes as
// spares up to a point.
template <class Map, class Dead, class Release>
void sweepCache(Map& map, std::vector<typename Map::node_type>& spares, const Dead& dead,
                const Release& release) {
  for (auto it = map.begin(); it != map.end();) {
    if (!dead(it->second)) {
      ++it;
      continue;
    }
    release(it->second);
    auto drop = it++;
    if (spares.size() < kSpareNodes)
      spares.push_back(map.extract(drop));
    else
      map.erase(drop);
  }
}

}  // namespace rt::compose
