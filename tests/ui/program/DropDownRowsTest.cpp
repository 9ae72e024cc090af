// The settings lists open with at most their designed number of rows (16 for ISO, 32 for the
// quality, 8 for the others); a shorter list shows all of its rows.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

#include "ui/program/ProgramFixture.h"

namespace {

enum class Brand { canon, nikon };

struct DropDownRows {
  const char* name;
  Brand brand;
  TComboBox* TForm1::*list;
  int entries;
  int rowsShown;
};

// Failures name the row, not its bytes.
void PrintTo(const DropDownRows& row, std::ostream* out) { *out << row.name; }

class DropDown : public ProgramTest, public ::testing::WithParamInterface<DropDownRows> {
 protected:
  // The rows of the open list that the user sees whole.
  static int rowsShown(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const QRect shown = view->viewport()->rect();
    int rows = 0;
    for (int row = 0; row < box->count(); ++row) {
      const QRect place = view->visualRect(box->model()->index(row, box->modelColumn()));
      if (place.top() >= shown.top() && place.bottom() <= shown.bottom()) ++rows;
    }
    return rows;
  }
};

// A quality list longer than the designed 32 rows.
void offerFortyQualities(MaidSimApi& nikon) {
  std::string packed;
  for (int i = 1; i <= 40; ++i) packed += "Quality " + std::to_string(i) + '\0';
  ASSERT_EQ(nikon.SetTextList(capCompression, packed.data(), static_cast<std::uint32_t>(packed.size()), 0), 0);
}

TEST_P(DropDown, OpensWithAtMostItsDesignedRows) {
  const DropDownRows& row = GetParam();
  attach(row.brand == Brand::canon ? 1 : 0, row.brand == Brand::nikon);
  if (row.list == &TForm1::CompLevel) offerFortyQualities(nikon);
  start();
  auto* box = qobject_cast<QComboBox*>((Form1->*row.list)->widget());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), row.entries);
  box->showPopup();
  ASSERT_TRUE(box->view()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(rowsShown(box), row.rowsShown);
  box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DropDown,
    ::testing::Values(DropDownRows{"NikonIso", Brand::nikon, &TForm1::ISO, 21, 16},
                      DropDownRows{"NikonQuality", Brand::nikon, &TForm1::CompLevel, 40, 32},
                      DropDownRows{"CanonWhiteBalance", Brand::canon, &TForm1::White_Balance, 10, 8},
                      DropDownRows{"NikonImageSize", Brand::nikon, &TForm1::Image_Size, 3, 3}),
    [](const ::testing::TestParamInfo<DropDownRows>& info) { return std::string(info.param.name); });

}  // namespace
