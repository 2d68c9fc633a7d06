// Turns the contents of a picture file into an icon file the Windows shell
// can show, for the kinds the shell cannot take as an icon by themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

enum class IconMaking {
  kMade,          // ico holds an icon file made from the picture
  kAlreadyIcon,   // an icon or cursor file: the shell shows it as it is
  kProgramIcon,   // a program or library with an icon group: the shell reads "file,0" itself
  kNoPicture,     // nothing the preview could show: no icon is made
};

// BMP, JPEG, PNG and PCX pictures are decoded no larger than the 256 entry
// (DecodeFittedPicture), as the preview decodes them for its box, their
// alpha (PNG, BMP with an alpha mask) kept; a GIF
// gives the first image composed on its logical screen, where its
// transparent pixels and whatever the image does not cover stay transparent.
// The picture then goes through WriteIconFile. ico is cleared unless kMade.
IconMaking MakeIconFromPicture(const uint8_t* data, size_t size, std::vector<uint8_t>* ico);

}  // namespace picture
