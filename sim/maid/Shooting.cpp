// Taking a picture: the scene at the moment of the shutter, encoded into the files the quality
// setting asks for, one item per file on the camera.
#include <cstdio>

#include "sim/maid/Module.h"

namespace maid_sim {

// A capability without a list contributes an empty text, so the labels and spacing stay even when
// a setting is missing.
std::string Module::settingsLine() const {
  auto current = [this](std::uint32_t capability) {
    auto found = settings.textLists.find(capability);
    return found == settings.textLists.end() ? std::string() : found->second.currentText();
  };
  return "ISO " + current(capIsoSensitivity) + "  " + current(capCompression) + "  " + current(capImageSize) +
         "  WB " + current(capWhiteBalance);
}

void Module::takePicture() {
  ++shots_;
  // The battery runs down a little with every tenth shot.
  if (shots_ % 10 == 0 && settings.battery > 0) {
    // The level changes whether or not a source is open; only the event needs one. The check above
    // stops the countdown at zero.
    --settings.battery;
    if (const OpenObject* source = openSource()) raise(source->record, eventCapChangeValueOnly, capBatteryLevel);
  }
  // By this point the shot has been counted and the battery possibly lowered, but no item is added
  // and no capture-complete event follows.
  if (!faults.itemsAppear) return;

  const auto& lists = settings.textLists;
  const std::string compression = lists.contains(capCompression) ? lists.at(capCompression).currentText() : "";
  PictureSize size = PictureSize::parse(lists.contains(capImageSize) ? lists.at(capImageSize).currentText() : "");
  if (settings.pictureWidth > 0 && settings.pictureHeight > 0) {
    size = {static_cast<int>(settings.pictureWidth), static_cast<int>(settings.pictureHeight)};
  }
  simbody::SceneState scene{settings.name, settingsLine(), shots_, static_cast<double>(now()) / 1e6, true};

  std::vector<PictureFile> files = pictures.shoot(scene, size, compression);
  // Surplus files go from the front, so the last ones survive: of two files with a limit of 1, the
  // second stays. A shortfall is filled with copies of the last file.
  if (faults.filesPerShot > 0) {
    while (files.size() > faults.filesPerShot) files.erase(files.begin());
    while (files.size() < faults.filesPerShot) files.push_back(files.back());
  }
  // Taken once before the loop, so the files of one shot share a number and a RAW and JPEG pair
  // differs only in its extension.
  const std::uint32_t number = items.nextFileNumber();
  for (PictureFile& file : files) {
    Item item;
    item.dataTypes = faults.itemDataTypes != 0 ? faults.itemDataTypes : (dataKindImage | dataKindThumbnail);
    char name[32];
    // The modulo keeps the number at four digits: 10001 gives DSC_0001.
    std::snprintf(name, sizeof name, "DSC_%04u%s", number % 10000, file.extension.c_str());
    item.name = name;
    item.fileDataType = faults.fileDataType != 0 ? faults.fileDataType : file.fileDataType;
    // The forced bytes are shared by the items, while the encoded bytes are moved out of the file,
    // so nothing after this may read file.bytes.
    item.file = faults.pictureBytes ? faults.pictureBytes
                                : std::make_shared<const std::vector<std::uint8_t>>(std::move(file.bytes));
    item.scene = scene;
    item.width = size.width;
    item.height = size.height;
    const auto added = items.add(std::move(item));
    if (const OpenObject* source = openSource()) raise(source->record, eventAddChild, added->id);
  }
  // Raised after the loop, so a client hears of the shot's items before it hears that the capture
  // is complete.
  if (const OpenObject* source = openSource()) raise(source->record, eventCaptureComplete, 0);
}

}  // namespace maid_sim
