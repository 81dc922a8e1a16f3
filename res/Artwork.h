#pragma once

#include <QIcon>
#include <QImage>

namespace verbamatic::artwork {

// All artwork is painted here, in code: no image files to lose or to license.

// The application icon: an open word book with a sound wave, at the given size.
QImage AppIconImage(int size);
QIcon AppIcon();
// 72 x 24 button faces: glossy blue when up, glossy orange while pressed.
QImage ButtonFace(bool pressed);
// 454 x 281 watercolour landscape for the splash window.
QImage SplashPicture();

// The library page's button pictures: 32 x 32, 24-bit, a round picture on a black background
// (black is the transparent colour). Disabled pictures are the same shapes in greys.
enum class LibraryButton { Play, Pause, Resume, Stop, Add, Delete };
QImage LibraryButtonImage(LibraryButton button, bool enabled);

}  // namespace verbamatic::artwork
