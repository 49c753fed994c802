#pragma once
#include "platform/forms/Control.h"
#include <cstdint>
#include <memory>
#include <string>

namespace forms {

// PictureBox: a picture, pixel scale, auto size, kept image (AutoRedraw) or drawing straight
// on the screen, visibility, z-order and a device context.
// With AutoRedraw on, hDC is a memory surface the size of the box holding its image (the
// picture drawn at the top left over the back colour). With it off, hDC is the box's window
// image: a blit onto it is a present, and the box shows the last present on every expose.
class PictureBox : public Control {
  public:
    explicit PictureBox(Form& form);
    ~PictureBox() override;

    // Loads a picture from a file or a resource path (":/assets/..."), code-page text.
    void LoadPicture(const std::string& path);
    // Sets the picture from another box's picture (a copy).
    void SetPicture(const PictureBox& other);

    // Boxes draw no border: only the borderless setting is used.
    void SetBorder(bool on);
    void SetBackColor(uint32_t rgb);
    void SetAutoRedraw(bool on);
    void SetAutoSize(bool on);
    void SetScaleModePixel(bool on);

    // The device context; stays the same while the box lives.
    HDC hDC() const;

  protected:
    bool PixelScale() const override;
    void Resized() override;

  private:
    class Parts;
    std::unique_ptr<Parts> m_parts;
    void Rebuild();
    void TakePicture();
    friend struct detail::Access;
};

} // namespace forms
