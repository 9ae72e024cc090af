// Forms and the application object with its message loop.
#pragma once

#include <functional>
#include <new>
#include <vector>

#include "fmx/Controls.h"
#include "fmx/Set.h"

class TStyleBook;
class QCloseEvent;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = TSet<TBorderIcon>;
enum class TFmxFormBorderStyle { Single, Sizeable };

// Mouse pointers, numbered as the toolkit numbers them.
using TCursor = short;
constexpr TCursor crDefault = 0;
constexpr TCursor crHourGlass = -11;

// A window. Left and Top place its frame on the screen; the client area holds its controls.
class TForm : public TFmxObject {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  Property<String> Caption{this, &TForm::caption, &TForm::setCaption};
  Property<int> Left{this, &TForm::left, &TForm::setLeft};
  Property<int> Top{this, &TForm::top, &TForm::setTop};
  Property<int> ClientWidth{this, &TForm::clientWidth, &TForm::setClientWidth};
  Property<int> ClientHeight{this, &TForm::clientHeight, &TForm::setClientHeight};
  Property<TBorderIcons> BorderIcons{this, &TForm::borderIcons, &TForm::setBorderIcons};
  // Single: the user cannot resize the window.
  Property<TFmxFormBorderStyle> BorderStyle{this, &TForm::borderStyle, &TForm::setBorderStyle};
  Property<TStyleBook*> StyleBook{this, &TForm::styleBook, &TForm::setStyleBook};
  Property<bool> Visible{this, &TForm::visible, &TForm::setVisible};
  // The pointer over the window and its controls; crDefault, and any pointer not listed above,
  // is the system's own.
  Property<TCursor> Cursor{this, &TForm::cursor, &TForm::setCursor};
  // The window this one belongs to: it stays above that window while both are shown.
  Property<TForm*> ParentForm{this, &TForm::parentForm, &TForm::setParentForm};
  // Raised when the window is asked to close; caNone keeps it open. Closing the main form
  // terminates the application.
  TCloseEvent OnClose;

  void Show();
  void Close();
  void Invalidate();
  // Moves the window the least that makes it, frame and all, whole on the available area of its
  // screen (to the area's top left corner where the window is larger); a window already whole
  // there keeps its place.
  void MoveOntoScreen();

  QWidget* widget() const { return widget_; }
  QWidget* childArea() const override { return widget_; }

 private:
  friend class FormWidget;
  void closing(QCloseEvent* event);
  void applyWindowShape();
  void resizeClient(const QSize& size);

  String caption() const;
  void setCaption(const String& caption);
  int left() const;
  void setLeft(int left);
  int top() const;
  void setTop(int top);
  int clientWidth() const;
  void setClientWidth(int width);
  int clientHeight() const;
  void setClientHeight(int height);
  TBorderIcons borderIcons() const { return borderIcons_; }
  void setBorderIcons(TBorderIcons icons);
  TFmxFormBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TFmxFormBorderStyle style);
  TStyleBook* styleBook() const { return styleBook_; }
  void setStyleBook(TStyleBook* book);
  bool visible() const;
  void setVisible(bool visible);
  TCursor cursor() const { return cursor_; }
  void setCursor(TCursor cursor);
  TForm* parentForm() const { return parentForm_; }
  void setParentForm(TForm* parent);

  QWidget* widget_;
  TForm* parentForm_ = nullptr;
  TBorderIcons borderIcons_ =
      TBorderIcons() << TBorderIcon::biSystemMenu << TBorderIcon::biMinimize << TBorderIcon::biMaximize;
  TFmxFormBorderStyle borderStyle_ = TFmxFormBorderStyle::Sizeable;
  TStyleBook* styleBook_ = nullptr;
  TCursor cursor_ = crDefault;
};

class TApplication : public TComponent {
 public:
  TApplication();

  // Starts the window system and installs the message pump that also runs Qt's events.
  void Initialize();
  // Registers a form to be created when the loop starts (at once when it already runs). The
  // reference points to the new form before its constructor runs, as handlers that its
  // constructor raises rely on. The first form created is the main form.
  template <typename Form>
  void CreateForm(Form** reference);
  // Creates the registered forms in registration order.
  void RealCreateForms();
  // Creates the forms, shows the main form and runs the loop until the application terminates.
  void Run();
  // Runs every pending window event and every task posted to the UI thread, without waiting.
  void ProcessMessages();
  // Ends the loop and every pump waiting for messages.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The standard exception handling of an event: the exception dialog.
  void HandleException(TObject* Sender);
  void ShowException(const Exception* E);

  TForm* MainForm() const { return mainForm_; }

 private:
  friend class TForm;
  void formDestroyed(TForm* form);

  std::vector<std::function<void()>> registeredForms_;
  bool formsCreated_ = false;
  bool terminated_ = false;
  TForm* mainForm_ = nullptr;
};

// The application object; it lives until the process ends.
extern TApplication* Application;

template <typename Form>
void TApplication::CreateForm(Form** reference) {
  auto create = [this, reference] {
    // The reference points to the form's memory before its constructor runs.
    void* memory = ::operator new(sizeof(Form));
    *reference = static_cast<Form*>(memory);
    Form* form = nullptr;
    try {
      form = ::new (memory) Form(this);
    } catch (...) {
      *reference = nullptr;
      ::operator delete(memory);
      throw;
    }
    *reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
  };
  if (formsCreated_)
    create();
  else
    registeredForms_.push_back(create);
}
