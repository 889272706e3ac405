#pragma once

#include "platform/store/ModelObject.h"

/// A handle to a model object that is safe to keep across a co_await or a possible deletion:
/// `get()` gives null once the object is deleted, rolled back out or its context is gone, never a dangling
/// pointer. Check it after every resume: `if (TaskItem *task = ref.get()) ...`. (Keeping the id and calling
/// `ModelContext::find<T>(id)` is the other safe way.)
template <typename T> class ModelRef {
public:
    ModelRef() = default;
    explicit ModelRef(T *object)
    {
        if (object)
            m_object = object->weak_from_this();
    }

    T *get() const
    {
        std::shared_ptr<ModelObject> object = m_object.lock();
        if (!object || object->isDeleted() || !object->context())
            return nullptr;
        // The context still owns it, so the pointer outlives this shared_ptr.
        return static_cast<T *>(object.get());
    }

    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<ModelObject> m_object;
};
