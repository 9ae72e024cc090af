// A source's capabilities: the settings behind config widgets, the release, live view,
// autofocus and movie recording.
#include <gphoto2/gphoto2-file.h>
#include <gphoto2/gphoto2-setting.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "Capabilities.h"
#include "Module.h"
#include "Release.h"
#include "Results.h"

namespace vnikon {

namespace {

// The camera type whose live view images begin with a 384-byte header; the module always builds
// that header.
constexpr std::uint32_t cameraTypeWithHeader = 69;
constexpr std::size_t liveViewHeaderSize = 384;
// How long a release may take to bring its files, and how long files of a shot are looked for
// after the first arrived and the body said it was done. Long exposures are not waited out here:
// libgphoto2 waits for the body while it reports itself busy.
constexpr auto filesArriveWithin = std::chrono::seconds(10);
constexpr auto restOfShotWithin = std::chrono::seconds(1);
constexpr auto movieFileWithin = std::chrono::seconds(60);

// The release without waiting through libgphoto2's public interface: its "opcode" setting sends
// an operation with its parameters and returns the body's answer. Only over USB: libgphoto2
// 2.5.30's network transport reads that answer as the start of a data phase and then waits for a
// second answer that never comes (2.5 s, then an I/O error), so network bodies are released by
// libgphoto2's trigger, which returns once the body is no longer busy.
class GphotoRelease final : public ReleaseLink {
 public:
  explicit GphotoRelease(Body& body) : body_(body) {}

  static bool usable(Body& body) { return body.session().onUsb() && body.offers("opcode"); }

  int send(std::uint16_t operation, std::initializer_list<std::uint32_t> params) override {
    char text[80];
    int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(operation));
    for (const std::uint32_t param : params) {
      length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ",0x%x",
                              static_cast<unsigned>(param));
    }
    return body_.session().writeText("opcode", text);
  }
  bool liveViewOn() override {
    WidgetValue value;
    return body_.session().read("viewfinder", value) == GP_OK && value.toggle != 0;
  }
  // libgphoto2's own reading of its settings when it releases a Nikon body.
  bool intoMemory() override {
    const std::string target = setting("capturetarget");
    return target.empty() || target == "sdram";
  }
  bool autofocusWanted() override {
    const std::string autofocus = setting("autofocus");
    return !autofocus.empty() && autofocus != "off";
  }
  int trigger() override { return gp_camera_trigger_capture(body_.session().camera(), body_.session().context()); }
  void pause(std::chrono::milliseconds length) override { std::this_thread::sleep_for(length); }

 private:
  // Empty when not set.
  static std::string setting(const char* key) {
    char id[] = "ptp2";
    char name[32];
    char value[1024] = {};
    std::snprintf(name, sizeof name, "%s", key);
    return gp_setting_get(id, name, value) == GP_OK ? value : "";
  }

  Body& body_;
};

Module::Answer failWith(std::int32_t result) {
  return [result](const Call&, Object&) { return result; };
}

Module::Answer failWith(Body& body, int gphotoResult, const char* doing) {
  return failWith(maidResult(body.check(gphotoResult, doing)));
}

// A set reaches the body and is read back: a body that did not take the value refuses it.
Module::Answer setChoice(Body& body, const char* widget, const WidgetValue& read, std::size_t position) {
  if (position >= read.choices.size()) return failWith(resultValueOutOfBounds);
  const std::string& wanted = read.choices[position];
  // Already so: nothing to send (the save media is set before every shot).
  if (read.text == wanted) return failWith(resultNoError);
  if (const int written = body.check(body.session().writeText(widget, wanted), "Changing a setting"); written < GP_OK) {
    return failWith(maidResult(written));
  }
  WidgetValue after;
  if (const int reread = body.check(body.session().read(widget, after), "Reading a setting"); reread < GP_OK) {
    return failWith(maidResult(reread));
  }
  return failWith(after.text == wanted ? resultNoError : resultValueOutOfBounds);
}

// A list as the MAID enumeration describes it: packed texts, or AF mode values.
std::int32_t putList(const Call& call, const WidgetValue& value, SettingKind kind) {
  auto& enumeration = *call.pointer<MaidEnum>();
  std::vector<std::uint8_t> bytes;
  std::int16_t elementSize = 1;
  std::uint32_t elements = 0;
  if (kind == SettingKind::textList) {
    for (const std::string& choice : value.choices) bytes.insert(bytes.end(), choice.c_str(), choice.c_str() + choice.size() + 1);
    elements = static_cast<std::uint32_t>(bytes.size());
  } else {
    elementSize = 4;
    for (std::size_t i = 0; i < value.choices.size(); ++i) {
      const std::uint32_t mode = focusModeValue(value.choices[i], i);
      bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mode),
                   reinterpret_cast<const std::uint8_t*>(&mode) + sizeof mode);
    }
    elements = static_cast<std::uint32_t>(value.choices.size());
  }
  if (call.command == commandGetArray) {
    // Never more than the buffer the caller sized from the get.
    const std::size_t capacity = static_cast<std::size_t>(std::max<std::int16_t>(enumeration.elementSize, 0)) *
                                 enumeration.elements;
    const std::size_t copied = std::min(capacity, bytes.size());
    if (copied > 0 && enumeration.data == nullptr) return resultUnexpectedDataType;
    if (copied > 0) std::memcpy(enumeration.data, bytes.data(), copied);
    enumeration.elements = static_cast<std::uint32_t>(copied / static_cast<std::size_t>(elementSize));
    return resultNoError;
  }
  // A value the body reports but does not offer selects nothing.
  const int current = value.currentIndex();
  const std::uint32_t index = current < 0 ? UINT32_MAX : static_cast<std::uint32_t>(current);
  enumeration = MaidEnum{kind == SettingKind::textList ? arrayOfPackedTexts : arrayOfUnsigned, elements, index, index,
                         elementSize, enumeration.data};
  return resultNoError;
}

int firstNumber(const std::string& text, bool& found) {
  const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  found = digit != text.end();
  return found ? std::atoi(&*digit) : 0;
}

bool expects(const Call& call, std::uint32_t dataType) {
  return call.dataType == dataType && (dataType == typeUnsigned || call.data != 0);
}

// The live view image the program takes apart: a header of 384 bytes, then the JPEG frame.
// libgphoto2 hands out only the JPEG of a Nikon live view image; the body's own header (focus
// area, its scale, whether the subject is in focus) is dropped inside libgphoto2 for every model.
// So the focus area is reported empty (its scale 1:1), and "in focus" means that the last
// autofocus of this live view found focus.
void buildFrame(std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& jpeg, bool focused) {
  frame.assign(liveViewHeaderSize, 0);
  auto put16 = [&](std::size_t at, std::uint16_t value) {
    frame[at] = static_cast<std::uint8_t>(value >> 8);
    frame[at + 1] = static_cast<std::uint8_t>(value);
  };
  put16(8, 1);
  put16(10, 1);
  put16(12, 1);
  put16(14, 1);
  frame[48] = focused ? 2 : 0;
  frame.insert(frame.end(), jpeg.begin(), jpeg.end());
}

}  // namespace

std::int32_t Module::sourceCapability(const Call& call, Object& object) {
  bool handled = false;
  const std::int32_t result = settingCapability(call, object, handled);
  return handled ? result : shootingCapability(call, object);
}

std::int32_t Module::settingCapability(const Call& call, Object& object, bool& handled) {
  const SourceCapability* entry = vnikon::sourceCapability(call.param);
  handled = true;
  if (entry == nullptr) return resultNotSupported;
  const char* widget = entry->widget;
  const bool setting = call.command == commandSet;
  switch (entry->kind) {
    case SettingKind::textList:
    case SettingKind::focusModes: {
      const SettingKind kind = entry->kind;
      if (!setting) {
        if (!expects(call, typeEnumRef)) return resultUnexpectedDataType;
        return onBody(call, object, [widget, kind](Body& body) -> Answer {
          WidgetValue value;
          if (const int read = body.session().read(widget, value); read < GP_OK) return failWith(body, read, "Reading a setting");
          return [value, kind](const Call& done, Object&) { return putList(done, value, kind); };
        });
      }
      std::size_t position = 0;
      if (kind == SettingKind::textList) {
        if (!expects(call, typeUnsigned)) return resultUnexpectedDataType;
        position = static_cast<std::uint32_t>(call.data);
      } else {
        if (!expects(call, typeEnumRef)) return resultUnexpectedDataType;
        position = call.pointer<MaidEnum>()->value;
      }
      return onBody(call, object, [widget, position](Body& body) -> Answer {
        WidgetValue value;
        if (const int read = body.session().read(widget, value); read < GP_OK) return failWith(body, read, "Reading a setting");
        return setChoice(body, widget, value, position);
      });
    }
    case SettingKind::focusArea:
    case SettingKind::saveMedia: {
      const bool area = entry->kind == SettingKind::focusArea;
      if (!expects(call, setting ? typeUnsigned : typeUnsignedRef)) return resultUnexpectedDataType;
      const auto wanted = static_cast<std::uint32_t>(call.data);
      return onBody(call, object, [widget, area, setting, wanted](Body& body) -> Answer {
        WidgetValue value;
        if (const int read = body.session().read(widget, value); read < GP_OK) return failWith(body, read, "Reading a setting");
        if (setting) {
          // libgphoto2 lists the camera's memory first and the card second.
          std::size_t position = area ? value.choices.size() : wanted == 1 ? 0 : wanted == 0 ? 1 : SIZE_MAX;
          for (std::size_t i = 0; area && i < value.choices.size(); ++i) {
            if (focusAreaValue(value.choices[i], i) == wanted) position = i;
          }
          return setChoice(body, widget, value, position);
        }
        const int current = value.currentIndex();
        if (current < 0) return failWith(resultUnexpectedError);
        const std::uint32_t answer = area ? focusAreaValue(value.text, static_cast<std::size_t>(current))
                                          : (current == 0 ? 1U : 0U);
        return [answer](const Call& done, Object&) {
          *done.pointer<std::uint32_t>() = answer;
          return resultNoError;
        };
      });
    }
    case SettingKind::battery: {
      if (!expects(call, typeIntegerRef)) return resultUnexpectedDataType;
      return onBody(call, object, [widget](Body& body) -> Answer {
        WidgetValue value;
        if (const int read = body.session().read(widget, value); read < GP_OK) return failWith(body, read, "Reading a setting");
        // libgphoto2 gives the level as a text such as "87%".
        bool found = false;
        const int level = firstNumber(value.text, found);
        if (!found) return failWith(resultUnexpectedError);
        return [level](const Call& done, Object&) {
          *done.pointer<std::int32_t>() = level;
          return resultNoError;
        };
      });
    }
    case SettingKind::fixed:
      if (call.param != capCameraType) {
        handled = false;
        return resultNoError;
      }
      if (!expects(call, typeUnsignedRef)) return resultUnexpectedDataType;
      *call.pointer<std::uint32_t>() = cameraTypeWithHeader;
      return completeNow(call, resultNoError);
    default:
      handled = false;
      return resultNoError;
  }
}

std::int32_t Module::shootingCapability(const Call& call, Object& object) {
  switch (call.param) {
    case capCapture:
    case capCaptureNoWait: {
      const bool waits = call.param == capCapture;
      object.source->focused = false;
      return onBody(call, object, [waits](Body& body) -> Answer {
        // Two files to a shot when the quality is RAW+JPEG ("NEF+Fine").
        int expected = 1;
        WidgetValue quality;
        if (body.offers("imagequality") && body.session().read("imagequality", quality) == GP_OK &&
            quality.text.find('+') != std::string::npos) {
          expected = 2;
        }
        // The release that does not wait is done once the body has taken it; the waiting one
        // waits, as libgphoto2's trigger does, until the body is no longer busy.
        GphotoRelease release(body);
        const int answer = !waits && GphotoRelease::usable(body) ? releaseWithoutWaiting(release, body.releaseState())
                                                                 : release.trigger();
        if (const int released = body.check(answer, "Releasing the shutter"); released < GP_OK) {
          return failWith(maidResult(released));
        }
        if (!waits) {
          // The files come later, as events of the idle body.
          body.watchFor(filesArriveWithin, expected);
          return failWith(resultNoError);
        }
        int files = 0;
        bool complete = false;
        int failure = GP_OK;
        auto deadline = std::chrono::steady_clock::now() + filesArriveWithin;
        while (files < expected && failure == GP_OK && std::chrono::steady_clock::now() < deadline && !body.gone() &&
               !body.stopping()) {
          const bool wasComplete = complete;
          files += body.takeEvents(20, &complete, &failure);
          // Not clear if every body says its shot is done only after its last file; give the rest a moment.
          if (complete && !wasComplete && files > 0) {
            deadline = std::min(deadline, std::chrono::steady_clock::now() + restOfShotWithin);
          }
        }
        // A file that could not be fetched fails the shot, even when another of it came.
        if (failure != GP_OK) return failWith(maidResult(failure));
        return failWith(files > 0 ? resultNoError : body.gone() ? resultMissingObject : resultUnexpectedError);
      });
    }
    case capLiveView: {
      if (call.command == commandSet) {
        if (!expects(call, typeUnsigned)) return resultUnexpectedDataType;
        const int on = call.data != 0 ? 1 : 0;
        return onBody(call, object, [on](Body& body) -> Answer {
          if (const int set = body.session().writeToggle("viewfinder", on); set < GP_OK) return failWith(body, set, "Changing a setting");
          return [](const Call&, Object& done) {
            done.source->focused = false;
            return resultNoError;
          };
        });
      }
      if (!expects(call, typeUnsignedRef)) return resultUnexpectedDataType;
      return onBody(call, object, [](Body& body) -> Answer {
        WidgetValue value;
        if (const int read = body.session().read("viewfinder", value); read < GP_OK) return failWith(body, read, "Reading a setting");
        const std::uint32_t on = value.toggle != 0 ? 1 : 0;
        return [on](const Call& done, Object&) {
          *done.pointer<std::uint32_t>() = on;
          return resultNoError;
        };
      });
    }
    case capLiveViewImage: {
      if (!expects(call, typeArrayRef)) return resultUnexpectedDataType;
      if (call.command == commandGetArray) {
        auto& array = *call.pointer<MaidArray>();
        const std::vector<std::uint8_t>& frame = object.source->frame;
        const std::size_t capacity = static_cast<std::size_t>(array.elementSize) * array.elements;
        if (frame.empty() || array.data == nullptr || capacity < frame.size()) return resultUnexpectedError;
        std::memcpy(array.data, frame.data(), frame.size());
        return completeNow(call, resultNoError);
      }
      return onBody(call, object, [](Body& body) -> Answer {
        CameraFile* file = nullptr;
        if (gp_file_new(&file) != GP_OK) return failWith(resultOutOfMemory);
        const int captured = gp_camera_capture_preview(body.session().camera(), file, body.session().context());
        std::vector<std::uint8_t> jpeg;
        if (captured == GP_OK) {
          const char* bytes = nullptr;
          unsigned long size = 0;
          gp_file_get_data_and_size(file, &bytes, &size);
          jpeg.assign(bytes, bytes + size);
        }
        gp_file_unref(file);
        if (captured < GP_OK) return failWith(body, captured, "Fetching a live view image");
        return [jpeg = std::move(jpeg)](const Call& done, Object& source) {
          buildFrame(source.source->frame, jpeg, source.source->focused);
          auto& array = *done.pointer<MaidArray>();
          array.arrayType = arrayOfUnsigned;
          array.elements = static_cast<std::uint32_t>(source.source->frame.size());
          array.elementSize = 1;
          return resultNoError;
        };
      });
    }
    case capContrastAF:
      if (!expects(call, typeUnsigned)) return resultUnexpectedDataType;
      return onBody(call, object, [](Body& body) -> Answer {
        // libgphoto2 drives the AF and reports a body that found no focus as an error.
        if (const int driven = body.session().writeToggle("autofocusdrive", 1); driven < GP_OK) {
          return failWith(body, driven, "Driving the autofocus");
        }
        return [](const Call&, Object& done) {
          done.source->focused = true;
          return resultNoError;
        };
      });
    case capMovieRecord: {
      if (call.command != commandSet) {
        // libgphoto2 does not read the recording state back from a Nikon body: this is the
        // state last set.
        if (!expects(call, typeUnsignedRef)) return resultUnexpectedDataType;
        *call.pointer<std::uint32_t>() = object.source->recording;
        return completeNow(call, resultNoError);
      }
      if (!expects(call, typeUnsigned)) return resultUnexpectedDataType;
      const std::uint32_t on = call.data != 0 ? 1 : 0;
      return onBody(call, object, [on](Body& body) -> Answer {
        if (const int set = body.session().writeToggle("movie", static_cast<int>(on)); set < GP_OK) {
          return failWith(body, set, "Changing a setting");
        }
        // The movie's file is announced once the body has written it to its card.
        if (on == 0) body.watchFor(movieFileWithin, 1);
        return [on](const Call&, Object& done) {
          done.source->recording = on;
          return resultNoError;
        };
      });
    }
    default:
      return resultNotSupported;
  }
}

}  // namespace vnikon
