// Names that screen readers (Narrator, NVDA) read for controls whose own text
// does not say what they are, given through Dynamic Annotation: oleacc's
// property service overrides the name that Windows' standard accessibility
// proxies would derive for a window.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

struct IAccPropServices;

namespace zumiras {

// A help to the user, never a condition for running: when COM, the service or
// an annotation fails, the controls merely go unnamed and the program carries
// on. So, unlike every other failed call of this program, no failure here is
// fatal, and none is reported.
class AccessibleNames {
 public:
  // Joins the thread's COM apartment, or enters a single-threaded one, and
  // reaches the annotation service.
  AccessibleNames();
  // Leaves the apartment if it entered one.
  ~AccessibleNames();
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;

  // Gives `control` the name `name` (UTF-8).
  void annotate(HWND control, std::string_view name);
  // Takes back every name given, while the controls still exist.
  void clear();

 private:
  bool entered_apartment_ = false;
  IAccPropServices* service_ = nullptr;  // null: names cannot be given
  std::vector<HWND> annotated_;
};

}  // namespace zumiras
