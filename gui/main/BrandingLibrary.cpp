/*
 * Loads the optional branding library by name and asks its _Resource export for an image by id,
 * turning the bytes into the program's icon or the about box's picture; each lookup returns a null
 * image when the library, export or resource is missing.
 */
#include "gui/main/BrandingLibrary.h"

namespace vzt {

bool BrandingLibrary::Load(const std::string& name) {
  // Freed first, so a failed or empty name leaves nothing loaded.
  library_.Free();
  return !name.empty() && library_.Load(name);
}

QImage BrandingLibrary::Image(unsigned id) const {
  if (!library_.IsLoaded()) return {};
  auto resource = library_.Function<VztResourceFn>(kResourceExport);
  const unsigned char* data = nullptr;
  unsigned size = 0;
  // The size cap also keeps the later cast to int in range.
  if (!resource || resource(id, &data, &size) == 0 || !data || size == 0 || size > kMaxResourceSize)
    return {};
  return QImage::fromData(data, static_cast<int>(size));
}

QIcon BrandingLibrary::Icon() const {
  const QImage image = Image(kIconId);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QPixmap BrandingLibrary::Picture() const { return QPixmap::fromImage(Image(kBitmapId)); }

}  // namespace vzt
