// The properties a simulated camera has: what each one is (type, size, access, allowed values)
// and the camera's current values and value lists.
#pragma once

#include <map>
#include <vector>

#include "edsdk/EdsApi.h"

namespace edsdk_sim {

struct PropertyDefinition {
  EdsPropertyID id;
  EdsDataType type;
  EdsUInt32 size;
  bool writable;
  bool listed;                          // has a value list that a written value must be in
  bool (*accepts)(EdsUInt32 value);     // for writable unlisted properties: the values allowed
};

// Properties of a camera reference, and of a live-view image reference.
const PropertyDefinition* cameraProperty(EdsPropertyID id);
const PropertyDefinition* evfImageProperty(EdsPropertyID id);

// The ISO speed of an ISO value code: 0 for Auto, -1 for a code the camera does not know.
int isoSpeedOf(EdsUInt32 code);

// A camera's 32-bit property values and value lists.
class PropertyStore {
 public:
  // The defaults of a new camera.
  PropertyStore();

  EdsUInt32 value(EdsPropertyID id) const;
  void setValue(EdsPropertyID id, EdsUInt32 value) { values_[id] = value; }
  const std::vector<EdsInt32>& list(EdsPropertyID id) const;
  void setList(EdsPropertyID id, std::vector<EdsInt32> values) { lists_[id] = std::move(values); }
  bool listContains(EdsPropertyID id, EdsUInt32 value) const;

 private:
  std::map<EdsPropertyID, EdsUInt32> values_;
  std::map<EdsPropertyID, std::vector<EdsInt32>> lists_;
};

}  // namespace edsdk_sim
