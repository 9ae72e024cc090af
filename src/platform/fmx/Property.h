// A member that reads and writes through its owner's accessors, so that window code reads the
// way it does with the toolkit's published properties: `Label1->Text = "..."`.
#pragma once

#include <functional>

template <typename T>
class Property {
 public:
  template <typename Owner, typename Getter, typename Setter>
  Property(Owner* owner, Getter getter, Setter setter)
      : get_([owner, getter] { return static_cast<T>((owner->*getter)()); }),
        set_([owner, setter](const T& value) { (owner->*setter)(value); }) {}

  // Properties belong to one object for good; assigning one to another copies the value.
  Property(const Property&) = delete;
  Property& operator=(const Property& other) {
    set_(other.get_());
    return *this;
  }
  Property& operator=(const T& value) {
    set_(value);
    return *this;
  }

  operator T() const { return get_(); }
  T get() const { return get_(); }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};
