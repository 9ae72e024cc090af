// Components and their ownership, events, and memory and resource streams.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fmx/Property.h"
#include "fmx/SysUtils.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

// A component is owned by another one, which destroys it (newest first) when it goes.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  TComponent* FindComponent(const String& name) const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

  String Name;

 protected:
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a method of a window to an event: `ToBox->OnClick = Handler(this, &TForm1::ToBoxClick)`.
template <typename Receiver, typename... Args>
std::function<void(Args...)> Handler(Receiver* receiver, void (Receiver::*method)(Args...)) {
  return [receiver, method](Args... args) { (receiver->*method)(args...); };
}

// Runs an event's handler. What it throws goes to the application's exception handling, so that
// no exception crosses the window system's own code.
void HandleEventException(TObject* sender);
template <typename Event, typename... Args>
void FireEvent(const Event& event, TObject* sender, Args&&... args) {
  if (!event) return;
  try {
    event(sender, std::forward<Args>(args)...);
  } catch (...) {
    HandleEventException(sender);
  }
}

// A stream over one block of memory; the kind the bitmap decoder reads.
class TCustomMemoryStream : public TObject {
 public:
  Property<std::int64_t> Position{this, &TCustomMemoryStream::position, &TCustomMemoryStream::setPosition};

  std::int64_t Size() const { return size_; }
  const void* Memory() const { return memory_; }

 protected:
  void setMemory(const std::uint8_t* memory, std::int64_t size);

 private:
  std::int64_t position() const { return position_; }
  void setPosition(std::int64_t position);

  const std::uint8_t* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  // Writes at the current position, growing the stream as needed; returns the bytes written.
  std::int32_t Write(const void* buffer, std::int32_t count);

 private:
  std::uint8_t* buffer_ = nullptr;  // a reusable block of the toolkit's picture memory
  std::int64_t capacity_ = 0;
};

// Raised when a resource of the program cannot be found.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

using NativeUInt = std::uintptr_t;
// The program's own module, the one whose resources TResourceStream reads.
extern const NativeUInt HInstance;
// Resource type of raw data.
constexpr int RT_RCDATA = 10;

// A raw-data resource of the program, read in place. Names are found regardless of case.
class TResourceStream : public TCustomMemoryStream {
 public:
  TResourceStream(NativeUInt instance, const String& resourceName, int resourceType);
  ~TResourceStream() override;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};
