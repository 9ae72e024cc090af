// Raw-data resources of the program, carried in its Qt resources under ":/rcdata/<NAME>".
#include <QByteArray>
#include <QResource>
#include <QString>

#include "fmx/Classes.h"

const NativeUInt HInstance = 1;

struct TResourceStream::Data {
  QByteArray bytes;
};

TResourceStream::TResourceStream(NativeUInt, const String& resourceName, int resourceType)
    : data_(std::make_unique<Data>()) {
  // Resource names are stored upper-case, which makes the lookup case-insensitive.
  const QString path = QStringLiteral(":/rcdata/") + QString::fromUtf8(resourceName).toUpper();
  const QResource resource(path);
  if (resourceType != RT_RCDATA || !resource.isValid() || resource.data() == nullptr)
    throw EResNotFound("Resource " + resourceName + " not found");
  data_->bytes = resource.uncompressedData();
  setMemory(reinterpret_cast<const std::uint8_t*>(data_->bytes.constData()), data_->bytes.size());
}

TResourceStream::~TResourceStream() = default;
