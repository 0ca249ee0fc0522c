#pragma once

#include <QString>
#include <functional>
#include <memory>

// The update settings as the splash window and the shut-down use them (console/online holds the
// class). Save raises the registry's error when the machine store refuses the write.
class IAppUpdate {
public:
    virtual ~IAppUpdate() = default;
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual bool NeedsCheck() const = 0;
    virtual bool NeedsUpdate() const = 0;
    virtual void setNeedsUpdate(bool value) = 0;
    virtual bool RequiresAdmin() const = 0;
    // The download's result code; 5 is success.
    virtual qint32 CheckUpdate() = 0;
};

// The news cache as the welcome page and the shut-down use it (console/online holds the class).
class IRecentNews {
public:
    virtual ~IRecentNews() = default;
    virtual bool Load() = 0;
    virtual void Save() = 0;
    virtual bool NeedsCheck() const = 0;
    // The download's result code; 5 is success.
    virtual qint32 UpdateNews() = 0;
    virtual QString News() const = 0;
};

// The online services fill these when they register their windows; while one is empty its
// callers skip what needs it.
namespace OnlineServices {
inline std::function<std::unique_ptr<IAppUpdate>()> NewAppUpdate;
inline std::function<std::unique_ptr<IRecentNews>()> NewRecentNews;
} // namespace OnlineServices
