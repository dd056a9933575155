/*
 * Puts a text or a picture's persistent image on the system clipboard; both need the
 * QGuiApplication to exist already.
 */
#include "platform/forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/forms/detail/qt.h"
#include "platform/forms/picture.h"

namespace forms {

void CopyToClipboard(std::string_view text) { QGuiApplication::clipboard()->setText(ToQt(text)); }

void CopyToClipboard(const Picture& picture) {
  QGuiApplication::clipboard()->setImage(picture.PersistentImage());
}

}  // namespace forms
