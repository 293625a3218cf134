// SPDX-License-Identifier: MIT
#include "win32/accessibility.h"

#include <commctrl.h>

#include <atomic>
#include <memory>

namespace korvane::win32 {

namespace {

// Puts a control's own name, value and checked state in front of what Windows tells accessibility
// tools about it. GiveAccessibleFacts hands heap-allocated facts to a window subclass, which frees
// them when the window is destroyed; a window property gives a second way to reach them. When
// WM_GETOBJECT asks for the client object, Subclass has Make build a new FactsAccessible, which
// holds a copy of the facts and passes other questions to the system's object where there is one.
// AccessibleObjectOf builds such an object straight from the property.
constexpr UINT_PTR kSubclassId = 0x4143;  // "AC"
constexpr wchar_t kFactsProperty[] = L"korvane.accessible";

// The facts describe the control itself, so a question about a child element goes to the system's
// object.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of a window, with the facts put in front of it.
class FactsAccessible final : public IAccessible {
 public:
  // standard: the system's object, or nullptr where it has none (wine has none for IAccessible).
  FactsAccessible(HWND hwnd, IAccessible* standard, const AccessibleFacts& facts)
      : hwnd_(hwnd), standard_(standard), facts_(facts) {}
  // A copy would release the one counted reference in standard_ a second time.
  FactsAccessible(const FactsAccessible&) = delete;
  FactsAccessible& operator=(const FactsAccessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
      // The pointer handed out carries its own reference, which the caller must release.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the object, and references_ with it, may be gone after
    // the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_ ? standard_->GetTypeInfoCount(count) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID locale, ITypeInfo** info) override {
    return standard_ ? standard_->GetTypeInfo(i, locale, info) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_ ? standard_->GetIDsOfNames(id, names, count, locale, ids) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return standard_
               ? standard_->Invoke(member, id, locale, flags, params, result, exception, argument)
               : E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // An empty name means there is no fact to give, so the system's name stands.
    if (!IsSelf(child) || facts_.name.empty())
      return standard_ ? standard_->get_accName(child, name) : E_NOTIMPL;
    *name = SysAllocString(facts_.name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    // The test is whether a value function was given, not what it returns: an empty string from it
    // is still the answer.
    if (!IsSelf(child) || !facts_.value)
      return standard_ ? standard_->get_accValue(child, value) : E_NOTIMPL;
    *value = SysAllocString(facts_.value().c_str());
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The order matters: the system's state comes first, OwnState fills in if that fails, and only
    // then is the checked fact laid over the result.
    HRESULT result = standard_ ? standard_->get_accState(child, state) : E_NOTIMPL;
    if (FAILED(result) && IsSelf(child)) result = OwnState(state);
    // lVal holds state bits only when the type is VT_I4; another type is passed on untouched.
    if (SUCCEEDED(result) && IsSelf(child) && facts_.checked && state->vt == VT_I4) {
      state->lVal |= STATE_SYSTEM_READONLY;
      if (facts_.checked()) {
        state->lVal |= STATE_SYSTEM_CHECKED;
      } else {
        // Clears a checked bit that the system's state may already carry, so that the fact wins
        // both ways.
        state->lVal &= ~STATE_SYSTEM_CHECKED;
      }
    }
    return result;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_ ? standard_->get_accParent(parent) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_ ? standard_->get_accChildCount(count) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_ ? standard_->get_accChild(child, out) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return standard_ ? standard_->get_accDescription(child, text) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_ ? standard_->get_accRole(child, role) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
    return standard_ ? standard_->get_accHelp(child, text) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_ ? standard_->get_accHelpTopic(file, child, topic) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
    return standard_ ? standard_->get_accKeyboardShortcut(child, text) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_ ? standard_->get_accFocus(child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_ ? standard_->get_accSelection(children) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
    return standard_ ? standard_->get_accDefaultAction(child, text) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
    return standard_ ? standard_->accSelect(how, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_ ? standard_->accLocation(left, top, width, height, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_ ? standard_->accNavigate(direction, start, end) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_ ? standard_->accHitTest(left, top, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_ ? standard_->accDoDefaultAction(child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_ ? standard_->put_accName(child, name) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_ ? standard_->put_accValue(child, value) : E_NOTIMPL;
  }

 private:
  // Private, so that an object can only live on the heap and end through Release. It gives back
  // the reference to the system's object that Make obtained.
  ~FactsAccessible() {
    if (standard_) standard_->Release();
  }
  // The window's state as the system would tell it.
  HRESULT OwnState(VARIANT* state) const {
    state->vt = VT_I4;
    // A set bit reports a restriction or the focus, so an enabled, visible window without the
    // focus gives 0. GetFocus knows only the calling thread's focus window.
    state->lVal = (IsWindowEnabled(hwnd_) ? 0 : STATE_SYSTEM_UNAVAILABLE) |
                  (IsWindowVisible(hwnd_) ? 0 : STATE_SYSTEM_INVISIBLE) |
                  (GetFocus() == hwnd_ ? STATE_SYSTEM_FOCUSED : 0);
    return S_OK;
  }
  HWND hwnd_;
  IAccessible* standard_;
  // A copy, because a tool may hold this object after WM_NCDESTROY has deleted the window's own
  // facts.
  AccessibleFacts facts_;
  // Starts at 1: the creator holds the first reference and needs no AddRef.
  std::atomic<ULONG> references_{1};
};

IAccessible* Make(HWND hwnd, const AccessibleFacts& facts) {
  IAccessible* standard = nullptr;
  // A failure here is not fatal: the object then answers from the facts and OwnState, and with
  // E_NOTIMPL elsewhere.
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible,
                                       reinterpret_cast<void**>(&standard))))
    standard = nullptr;
  return new FactsAccessible(hwnd, standard, facts);
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
  auto* facts = reinterpret_cast<AccessibleFacts*>(data);
  // Object ids are negative 32-bit numbers. Cutting lParam to LONG makes the comparison hold in a
  // 64-bit process even if the upper half was not sign-extended.
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    if (IAccessible* accessible = Make(hwnd, *facts)) {
      const LRESULT result = LresultFromObject(IID_IAccessible, wParam, accessible);
      // LresultFromObject takes the references it needs, so the one from Make is dropped here;
      // without this each request would leak an object.
      accessible->Release();
      return result;
    }
  }
  // The last message a window gets. The subclass and the property go before the facts are deleted,
  // so neither is left pointing at freed memory, and the message still travels on to the next
  // procedure below.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, Subclass, kSubclassId);
    RemovePropW(hwnd, kFactsProperty);
    delete facts;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void GiveAccessibleFacts(HWND hwnd, AccessibleFacts facts) {
  auto owned = std::make_unique<AccessibleFacts>(std::move(facts));
  // If the subclass cannot be installed, owned frees the facts on return and the window keeps the
  // system's answers.
  if (!SetWindowSubclass(hwnd, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(owned.get())))
    return;
  SetPropW(hwnd, kFactsProperty, owned.release());  // the subclass deletes it with the window
}

IAccessible* AccessibleObjectOf(HWND hwnd) {
  const auto* facts = static_cast<const AccessibleFacts*>(GetPropW(hwnd, kFactsProperty));
  return facts ? Make(hwnd, *facts) : nullptr;
}

void AccessibleStateChanged(HWND hwnd) {
  // State and value have separate events, and a tool may listen for just one of them, so both are
  // sent.
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace korvane::win32
