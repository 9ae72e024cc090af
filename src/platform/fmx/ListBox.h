// The combo box.
#pragma once

#include <memory>

#include "fmx/Controls.h"

class QComboBox;

// The entries of a combo box.
class TComboBoxItems {
 public:
  class TStringsView {
   public:
    explicit TStringsView(const TComboBoxItems* items) : items_(items) {}
    // Throws Exception for an index outside the list.
    String operator[](int index) const;

   private:
    const TComboBoxItems* items_;
  };

  explicit TComboBoxItems(QComboBox* box) : Strings(this), box_(box) {}
  // Adds an entry; the selected position stays as it was, even in an empty list.
  void Add(const String& text);
  int Count() const;
  const TStringsView Strings;

 private:
  QComboBox* box_;
};

// The change event is raised whenever the selected position changes to a different value,
// whether the user picked an entry or the program set ItemIndex. Clear raises nothing.
class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* owner);

  TComboBoxItems* const Items;
  // The 0-based selected position; -1 when nothing is selected.
  Property<int> ItemIndex{this, &TComboBox::itemIndex, &TComboBox::setItemIndex};
  Property<int> DropDownCount{this, &TComboBox::dropDownCount, &TComboBox::setDropDownCount};
  TNotifyEvent OnChange;

  // Empties the list and leaves no position selected.
  void Clear();

 private:
  QComboBox* box() const;
  int itemIndex() const;
  void setItemIndex(int index);
  int dropDownCount() const;
  void setDropDownCount(int count);

  std::unique_ptr<TComboBoxItems> items_;
};
