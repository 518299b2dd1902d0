#include "desktop/desktop.h"

#include "toolkit/error.h"

namespace velloran::desktop {

Desktop::Desktop(tk::Application& app) {
  for (const auto& form : app.forms()) windows_.push_back(std::make_unique<FormWindow>(*form));
}

FormWindow& Desktop::window(const tk::Form& form) const {
  for (const auto& w : windows_)
    if (&w->form() == &form) return *w;
  throw tk::Error("No window for " + form.name());
}

}  // namespace velloran::desktop
