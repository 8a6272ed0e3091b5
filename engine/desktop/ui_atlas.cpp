/*
 * Queues images and packs them into one texture on shelves, rows filled left to right. Indices
 * from add() stay valid as positions in pack()'s slots, although packing visits the images by
 * height. pack() empties the queue, so the next add() starts again at 0.
 */
#include "engine/desktop/ui_atlas.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace nn::gfx {
namespace {

// Two pixels: bilinear filtering reads one beyond a slot's edge, and never reaches a neighbour.
constexpr int kGap = 2;

}  // namespace

int AtlasBuilder::add(PixelImage image) {
  if (image.width <= 0 || image.height <= 0)
    throw std::invalid_argument("an empty image cannot go into the interface atlas");
  images_.push_back(std::move(image));
  return static_cast<int>(images_.size()) - 1;
}

PixelImage AtlasBuilder::pack(int width, std::vector<AtlasSlot>& slots) {
  // Widening for the widest image plus both gaps guarantees that any image fits on a fresh shelf.
  for (const PixelImage& img : images_) width = std::max(width, img.width + 2 * kGap);
  // Tallest first on shelves: the fonts take whole rows, the sprites share the ones below.
  std::vector<size_t> order(images_.size());
  // Sorting indices instead of images leaves images_ in add() order, which the slots must follow.
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return images_[a].height > images_[b].height; });
  struct Place {
    int x, y;
  };
  std::vector<Place> at(images_.size());
  int x = kGap, y = kGap, shelf = 0;
  for (size_t i : order) {
    const PixelImage& img = images_[i];
    // The gap right of the image counts too: at width 100, x = 60 takes an image 38 wide, but 39
    // opens a new shelf.
    if (x + img.width + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    at[i] = {x, y};
    x += img.width + kGap;
    shelf = std::max(shelf, img.height);
  }
  PixelImage atlas(width, y + shelf + kGap);
  for (size_t i = 0; i < atlas.rgba.size(); i += 4) atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
  slots.assign(images_.size(), {});
  const auto w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
  for (size_t i = 0; i < images_.size(); ++i) {
    const PixelImage& img = images_[i];
    for (int row = 0; row < img.height; ++row)
      std::copy_n(img.at(0, row), static_cast<size_t>(img.width) * 4, atlas.at(at[i].x, at[i].y + row));
    // Slots span the image alone, without its gap.
    slots[i] = {static_cast<float>(at[i].x) / w, static_cast<float>(at[i].y) / h,
                static_cast<float>(at[i].x + img.width) / w, static_cast<float>(at[i].y + img.height) / h};
  }
  images_.clear();
  return atlas;
}

std::vector<PixelImage> halvings(const PixelImage& image, int count) {
  std::vector<PixelImage> out{image};
  // A count below 1 still returns the image itself.
  for (int n = 1; n < count; ++n) out.push_back(halfSize(out.back()));
  return out;
}

}  // namespace nn::gfx
