/*
 * Builds the program's two windows, takes them down and clicks their controls, sharing the globals
 * Form1, Form2 and theCamera between opening and closing.
 */
#include "ui/program/ProgramWindows.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "camera/Camera.h"
#include "support/ProgramState.h"

namespace programtest {

void openProgramWindows() {
  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->RealCreateForms();
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form2, nullptr);
  Form1->Show();
  // Handles the pending show events, so the window is up before a test clicks in it.
  QApplication::processEvents();
}

// The camera goes first, while both windows still exist, and the pointers end null.
void closeProgramWindows() {
  delete theCamera;
  theCamera = nullptr;
  testsupport::resetProgramState();
  delete Form2;
  delete Form1;
  Form2 = nullptr;
  Form1 = nullptr;
}

void clickAsUser(TControl* control) {
  QWidget* widget = control->widget();
  // A radio button takes clicks on its indicator and text only.
  const QPoint at = dynamic_cast<TRadioButton*>(control) != nullptr ? QPoint(6, widget->height() / 2)
                                                                    : widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace programtest
