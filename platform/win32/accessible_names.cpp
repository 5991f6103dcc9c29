#include "platform/win32/accessible_names.h"

#include <objbase.h>
#include <oleacc.h>

#include "platform/win32/wide_text.h"

namespace zumiras {

// The window creates this on its own thread, so it owns the COM apartment it
// needs rather than relying on wWinMain: the window then works the same in
// its tests, and a thread that entered COM already, in either model, is
// simply joined (CoInitializeEx counts its calls per thread).
AccessibleNames::AccessibleNames() {
  const HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  entered_apartment_ = SUCCEEDED(entered);
  // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment, where
  // the service works just as well; any other failure leaves COM unusable.
  if (!entered_apartment_ && entered != RPC_E_CHANGED_MODE) return;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&service_)))) {
    service_ = nullptr;
  }
}

AccessibleNames::~AccessibleNames() {
  if (service_ != nullptr) service_->Release();
  if (entered_apartment_) CoUninitialize();
}

void AccessibleNames::annotate(HWND control, std::string_view name) {
  if (service_ == nullptr) return;
  const std::wstring wide = utf16(name);
  if (SUCCEEDED(service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                         PROPID_ACC_NAME, wide.c_str()))) {
    annotated_.push_back(control);
  }
}

// While the controls still exist, so that the service holds nothing of
// windows that are gone.
void AccessibleNames::clear() {
  MSAAPROPID name = PROPID_ACC_NAME;
  for (HWND control : annotated_) {
    service_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  }
  annotated_.clear();
}

}  // namespace zumiras
