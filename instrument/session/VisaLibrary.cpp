#include "instrument/session/VisaLibrary.h"

#include "values/LogCategories.h"

#include <QLibrary>
#include <QString>

namespace {

// One default per signature: a function of exactly the entry point's type
// that ignores its arguments (and writes nothing through them).
template <typename F> struct Default;

template <typename... A> struct Default<ViStatus (*)(A...)>
{
    static ViStatus call(A...) { return VI_ERROR_LIBRARY_NFOUND; }
};

template <typename... A> struct Default<ViStatus (*)(A..., ...)>
{
    static ViStatus call(A..., ...) { return VI_ERROR_LIBRARY_NFOUND; }
};

template <typename... A> struct Default<void (*)(A...)>
{
    static void call(A...) {}
};

} // namespace

VisaLibrary::VisaLibrary(const char *name)
{
    resetToDefaults();
    if (name)
        load(name);
}

VisaLibrary::~VisaLibrary()
{
    unload();
}

VisaLibrary::LoadResult VisaLibrary::load(const char *name)
{
    unload();
    if (!name || !*name) {
        qCWarning(lcVisa) << "no VISA library named";
        return LoadResult::NoName;
    }

    // No folder and no suffix: the platform's library search applies (the
    // program finds our libDvVISA32.so beside itself).
    library = new QLibrary(QString::fromLocal8Bit(name));
    if (!library->load()) {
        qCWarning(lcVisa).noquote() << "VISA library" << name << "not loaded:" << library->errorString();
        return LoadResult::NotFound;
    }

    unresolved = 0;
#define ZUV_VISA_RESOLVE(entry)                                                                                        \
    if (QFunctionPointer address = library->resolve(#entry))                                                           \
        (entry) = reinterpret_cast<decltype(entry)>(address);                                                          \
    else                                                                                                               \
        ++unresolved;
    ZUV_VISA_ENTRY_POINTS(ZUV_VISA_RESOLVE)
#undef ZUV_VISA_RESOLVE
    qCDebug(lcVisa).noquote() << "VISA library" << library->fileName() << "loaded," << unresolved << "of"
                              << entryPointCount << "names missing";
    return LoadResult::Loaded;
}

void VisaLibrary::unload()
{
    if (library) {
        library->unload();
        // Deleted at once rather than later: the binding may be unloaded
        // after the event loop has ended, and a second load must start from
        // a released library.
        delete library;
        library = nullptr;
    }
    unresolved = -1;
    resetToDefaults();
}

void VisaLibrary::resetToDefaults()
{
#define ZUV_VISA_DEFAULT(entry) entry = &Default<decltype(entry)>::call;
    ZUV_VISA_ENTRY_POINTS(ZUV_VISA_DEFAULT)
#undef ZUV_VISA_DEFAULT
}
