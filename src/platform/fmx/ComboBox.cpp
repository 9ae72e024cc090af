// Combo boxes over QComboBox, with the toolkit's rules for the change event.
#include <QComboBox>
#include <QSignalBlocker>

#include "fmx/ListBox.h"

String TComboBoxItems::TStringsView::operator[](int index) const {
  if (index < 0 || index >= items_->Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_->box_->itemText(index).toStdString();
}

void TComboBoxItems::Add(const String& text) {
  // Qt selects the first entry added to an empty list; the toolkit leaves the position alone.
  const QSignalBlocker quiet(box_);
  const int selected = box_->currentIndex();
  box_->addItem(QString::fromStdString(text));
  box_->setCurrentIndex(selected);
}

int TComboBoxItems::Count() const { return box_->count(); }

TComboBox::TComboBox(TComponent* owner)
    : TControl(owner, new QComboBox), Items(new TComboBoxItems(box())), items_(Items) {
  box()->setMaxVisibleItems(8);
  widget()->resize(100, 22);
  QObject::connect(box(), &QComboBox::currentIndexChanged, [this] { FireEvent(OnChange, this); });
}

QComboBox* TComboBox::box() const { return static_cast<QComboBox*>(widget()); }

void TComboBox::Clear() {
  const QSignalBlocker quiet(box());
  box()->clear();
}

int TComboBox::itemIndex() const { return box()->currentIndex(); }
void TComboBox::setItemIndex(int index) { box()->setCurrentIndex(index); }
int TComboBox::dropDownCount() const { return box()->maxVisibleItems(); }
void TComboBox::setDropDownCount(int count) { box()->setMaxVisibleItems(count); }
