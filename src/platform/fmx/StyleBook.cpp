// Reading style data: {"styles": [{"platform": ..., "looks": {name: {"caption": ...,
// "objects": {styleName: {"fill": "#AARRGGBB"}}}}}]}.
#include "fmx/StyleBook.h"

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Loads a JSON resource into a map of looks that controls search by name. Setting the resource
// parses it, picks one platform's entry and turns each look into a caption and fill colours.
QJsonObject platformLooks(const QJsonDocument& document) {
  QJsonObject fallback;
  for (const QJsonValue& style : document.object().value("styles").toArray()) {
    const QString platform = style.toObject().value("platform").toString();
    // An exact platform match wins at once, wherever the default entry stands; with neither
    // present the result is empty and the book has no looks.
    if (platform == QLatin1String(TStyleBook::Platform)) return style.toObject().value("looks").toObject();
    if (platform == QLatin1String("Default")) fallback = style.toObject().value("looks").toObject();
  }
  return fallback;
}

TLook readLook(const QJsonObject& data) {
  TLook look;
  look.Caption = data.value("caption").toString().toStdString();
  const QJsonObject objects = data.value("objects").toObject();
  for (auto object = objects.begin(); object != objects.end(); ++object) {
    const QColor fill(object.value().toObject().value("fill").toString());
    look.Fills[object.key().toStdString()] = fill.rgba();
  }
  return look;
}

}  // namespace

void TStyleBook::setResource(String name) {
  TResourceStream stream(HInstance, name, RT_RCDATA);
  QJsonParseError error{};
  // The bytes are not copied, so the stream has to stay alive until parsing is done.
  const QJsonDocument document = QJsonDocument::fromJson(
      QByteArray::fromRawData(static_cast<const char*>(stream.Memory()), static_cast<qsizetype>(stream.Size())), &error);
  if (error.error != QJsonParseError::NoError) throw Exception("Style data " + name + " cannot be read");
  // Reached only after a successful parse: a failure throws earlier and keeps the old looks and
  // name.
  looks_.clear();
  const QJsonObject looks = platformLooks(document);
  for (auto look = looks.begin(); look != looks.end(); ++look)
    looks_[look.key().toStdString()] = readLook(look.value().toObject());
  resource_ = std::move(name);
}

// The pointer refers into the map and dangles once another resource is loaded.
const TLook* TStyleBook::FindLook(const String& name) const {
  auto found = looks_.find(name);
  return found == looks_.end() ? nullptr : &found->second;
}
