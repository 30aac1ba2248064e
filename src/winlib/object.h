// The root of the class library: CObject with a runtime class record, so that
// panes can be made from their class and a pointer can be down-cast with a
// check (DYNAMIC_DOWNCAST) instead of trusting a static_cast.
#pragma once

namespace restavo {

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  CObject* (*m_pfnCreateObject)();  // null for classes that cannot be made dynamically
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }
  bool IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* walk = this; walk != nullptr; walk = walk->m_pBaseClass) {
      if (walk == base) return true;
    }
    return false;
  }
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  bool IsKindOf(const CRuntimeClass* type) const { return GetRuntimeClass()->IsDerivedFrom(type); }

  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(Class) (&Class::class##Class)

#define DECLARE_DYNAMIC(Class)                                  \
 public:                                                        \
  static const ::restavo::CRuntimeClass class##Class;           \
  const ::restavo::CRuntimeClass* GetRuntimeClass() const override { return &class##Class; }

#define DECLARE_DYNCREATE(Class) \
  DECLARE_DYNAMIC(Class)         \
  static ::restavo::CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(Class, Base) \
  const ::restavo::CRuntimeClass Class::class##Class = {#Class, nullptr, RUNTIME_CLASS(Base)};

#define IMPLEMENT_DYNCREATE(Class, Base)                                \
  ::restavo::CObject* Class::CreateObject() { return new Class; }       \
  const ::restavo::CRuntimeClass Class::class##Class = {#Class, &Class::CreateObject, RUNTIME_CLASS(Base)};

// The object as a Class, or null when it is not one.
template <typename T>
T* DynamicDowncast(const CRuntimeClass* type, CObject* object) {
  return object != nullptr && object->IsKindOf(type) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(Class, object) \
  ::restavo::DynamicDowncast<Class>(RUNTIME_CLASS(Class), static_cast<::restavo::CObject*>(object))

}  // namespace restavo
