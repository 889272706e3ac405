#pragma once

#include "platform/store/ModelObject.h"

#include <memory>
#include <stdexcept>

/// A record kept across a network wait: the editor may delete it meanwhile.
template <typename T> class TaxonomyRecordHandle {
public:
    explicit TaxonomyRecordHandle(T &record)
        : m_record(record.weak_from_this())
    {
    }

    bool isAlive() const
    {
        const auto record = m_record.lock();
        return record && !record->isDeleted();
    }

    /// The record, or a thrown error when it was deleted while the write was under way.
    T &get() const
    {
        if (!isAlive())
            std::rethrow_exception(goneError());
        return static_cast<T &>(*m_record.lock());
    }

    static std::exception_ptr goneError()
    {
        return std::make_exception_ptr(
            std::runtime_error("the record was deleted while it was being written"));
    }

private:
    std::weak_ptr<ModelObject> m_record;
};
