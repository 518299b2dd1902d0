#include "desktop/desktop.h"

#include <QApplication>

#include "toolkit/error.h"

namespace velloran::desktop {

Desktop::Desktop(tk::Application& app) : app_(app) {
  for (const auto& form : app.forms()) windows_.push_back(std::make_unique<FormWindow>(*form));
}

int Desktop::run() {
  tk::Handler previous = app_.onTerminate;
  app_.onTerminate = [previous] {
    if (previous) previous();
    // The toolkit has decided. quit() would first ask every window to close,
    // and one that refuses (they all leave closing to the toolkit) would
    // cancel it: the game would go on with a sheet window left on screen.
    QCoreApplication::exit(0);
  };
  if (app_.terminated()) return 0;
  return QApplication::exec();
}

FormWindow& Desktop::window(const tk::Form& form) const {
  for (const auto& w : windows_)
    if (&w->form() == &form) return *w;
  throw tk::Error("No window for " + form.name());
}

}  // namespace velloran::desktop
