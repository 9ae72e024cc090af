// Ownership of components: an owner destroys what it owns, newest first.
#include <algorithm>

#include "fmx/Classes.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each one removes itself
}

TComponent* TComponent::FindComponent(const String& name) const {
  auto found = std::find_if(components_.begin(), components_.end(),
                            [&name](const TComponent* component) { return component->Name == name; });
  return found == components_.end() ? nullptr : *found;
}
