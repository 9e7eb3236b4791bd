#pragma once
// The composite key and macro editor's default skin: Composite.ini, its background and outline,
// and its seventeen state pictures, written into the Skins folder; with a preview folder also a
// sheet of every picture for judging the look by eye.

#include "composite_layout.h"

#include <QDir>
#include <QString>

namespace kovrel::skingen::composite {

// The whole Composite.ini, UTF-8.
QString CompositeIniText(const Layout& layout);

// Draws and writes every file of the editor's skin into `skins`; `preview` (may be empty) gets
// composite_states.png. False with `error` set when the layout is wrong or a file cannot be
// written.
bool WriteCompositeSkin(const QDir& skins, const QString& preview, QString* error);

} // namespace kovrel::skingen::composite
