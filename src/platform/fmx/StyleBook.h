// The style book: named looks that controls pick by their StyleLookup.
#pragma once

#include <map>

#include "fmx/Controls.h"
#include "fmx/Graphics.h"

// What a named look adds to a control.
struct TLook {
  // The fixed caption of a button look; empty when the look shows none.
  String Caption;
  // The look's style objects by style name, with their fill colours.
  std::map<String, TAlphaColor> Fills;
};

// Style data holds one entry per platform; the book uses the entry of the platform it runs as,
// falling back to the default entry.
class TStyleBook : public TFmxObject {
 public:
  static constexpr const char* Platform = "Windows 10 Desktop";

  using TFmxObject::TFmxObject;
  // The raw-data resource that holds the style data (a JSON document); setting it loads it.
  Property<String> Resource{this, &TStyleBook::resource, &TStyleBook::setResource};

  const TLook* FindLook(const String& name) const;

 private:
  String resource() const { return resource_; }
  void setResource(String name);

  String resource_;
  std::map<String, TLook> looks_;
};
