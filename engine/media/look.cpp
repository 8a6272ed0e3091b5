/*
 * Describes Look to the reflection system: a name table for each of its four enums, and a
 * registration that ties field names to the members of the class. Each table is a function-local
 * static, built on the first call and then returned by reference, so it needs no set-up before
 * use. The tables and the field list are kept by hand and have to follow the header when an
 * enumerator or member is added.
 */
#include "engine/media/look.h"

#include "engine/core/type_builder.h"

namespace nn {

const EnumInfo& EnumTraits<LookShape>::info() {
  // Each row takes its number from the enumerator itself, so reordering the enum changes the
  // numbers but not which name belongs to which shape. None is 5 here but 0 in Figure; the tables
  // are separate, so the shared name does not clash.
  static const EnumInfo info{"LookShape",
                             {{"Collider", static_cast<int>(LookShape::Collider)},
                              {"Box", static_cast<int>(LookShape::Box)},
                              {"Sphere", static_cast<int>(LookShape::Sphere)},
                              {"Capsule", static_cast<int>(LookShape::Capsule)},
                              {"Cylinder", static_cast<int>(LookShape::Cylinder)},
                              {"None", static_cast<int>(LookShape::None)}}};
  return info;
}

const EnumInfo& EnumTraits<SurfaceTexture>::info() {
  // The enumerators are numbered implicitly from White = 0 to Carpet = 8. Inserting one in the
  // middle shifts those after it, which matters to anything that stores the number instead of the
  // name.
  static const EnumInfo info{"SurfaceTexture",
                             {{"White", static_cast<int>(SurfaceTexture::White)},
                              {"Wood", static_cast<int>(SurfaceTexture::Wood)},
                              {"Wallpaper", static_cast<int>(SurfaceTexture::Wallpaper)},
                              {"Tiles", static_cast<int>(SurfaceTexture::Tiles)},
                              {"Plaster", static_cast<int>(SurfaceTexture::Plaster)},
                              {"Fabric", static_cast<int>(SurfaceTexture::Fabric)},
                              {"Checker", static_cast<int>(SurfaceTexture::Checker)},
                              {"Dots", static_cast<int>(SurfaceTexture::Dots)},
                              {"Carpet", static_cast<int>(SurfaceTexture::Carpet)}}};
  return info;
}

const EnumInfo& EnumTraits<Silhouette>::info() {
  // Renaming an enumerator in code leaves its string here alone; changing the string changes the
  // name that reflection knows.
  static const EnumInfo info{"Silhouette",
                             {{"Upright", static_cast<int>(Silhouette::Upright)},
                              {"Crawling", static_cast<int>(Silhouette::Crawling)},
                              {"Stuffed", static_cast<int>(Silhouette::Stuffed)},
                              {"Tall", static_cast<int>(Silhouette::Tall)},
                              {"Antlered", static_cast<int>(Silhouette::Antlered)}}};
  return info;
}

const EnumInfo& EnumTraits<Figure>::info() {
  // One row for each of the 23 enumerators, None = 0 to LayeredMat = 22. Nothing ties the list to
  // the enum at compile time, so a new figure without a row still builds but has no name here.
  static const EnumInfo info{"Figure",
                             {{"None", static_cast<int>(Figure::None)},
                              {"Seated", static_cast<int>(Figure::Seated)},
                              {"SeatedGlowing", static_cast<int>(Figure::SeatedGlowing)},
                              {"CappedCylinder", static_cast<int>(Figure::CappedCylinder)},
                              {"HandleAndBlade", static_cast<int>(Figure::HandleAndBlade)},
                              {"RingAndShaft", static_cast<int>(Figure::RingAndShaft)},
                              {"ShieldRingAndTeat", static_cast<int>(Figure::ShieldRingAndTeat)},
                              {"FoldedPadWithTabs", static_cast<int>(Figure::FoldedPadWithTabs)},
                              {"Gem", static_cast<int>(Figure::Gem)},
                              {"Bulb", static_cast<int>(Figure::Bulb)},
                              {"ShadedBulb", static_cast<int>(Figure::ShadedBulb)},
                              {"StandingShadow", static_cast<int>(Figure::StandingShadow)},
                              {"Looming", static_cast<int>(Figure::Looming)},
                              {"FloorMark", static_cast<int>(Figure::FloorMark)},
                              {"BarredFrame", static_cast<int>(Figure::BarredFrame)},
                              {"OpenFrontBox", static_cast<int>(Figure::OpenFrontBox)},
                              {"HandledPanel", static_cast<int>(Figure::HandledPanel)},
                              {"CushionedSeat", static_cast<int>(Figure::CushionedSeat)},
                              {"ScreenOnStand", static_cast<int>(Figure::ScreenOnStand)},
                              {"OpenTopBox", static_cast<int>(Figure::OpenTopBox)},
                              {"CurtainedPanes", static_cast<int>(Figure::CurtainedPanes)},
                              {"FramedCanvas", static_cast<int>(Figure::FramedCanvas)},
                              {"LayeredMat", static_cast<int>(Figure::LayeredMat)}}};
  return info;
}

void registerLookType(TypeRegistry& r) {
  // Every data member of Look is listed. The string is the field's reflected name and the member
  // pointer says where its value lives, so a member can be renamed in C++ without touching the
  // name as long as the string stays. The four enum fields, shape, texture, figure and silhouette,
  // are the ones that have name tables above.
  r.add<Look, Component>("Look")
      .field("shape", &Look::shape)
      .field("color", &Look::color)
      .field("texture", &Look::texture)
      .field("tiling", &Look::tiling)
      .field("emission", &Look::emission)
      .field("center", &Look::center)
      .field("size", &Look::size)
      .field("figure", &Look::figure)
      .field("head", &Look::head)
      .field("eyes", &Look::eyes)
      .field("accessory", &Look::accessory)
      .field("silhouette", &Look::silhouette)
      .field("laughingWhile", &Look::laughingWhile)
      .field("restingWhile", &Look::restingWhile)
      .field("wailingWhile", &Look::wailingWhile);
}

}  // namespace nn
