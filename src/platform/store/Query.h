#pragma once

#include "platform/store/FetchDescriptor.h"
#include "platform/store/ModelContext.h"
#include "platform/store/QueryModel.h"

/// A live fetch: holds the objects matching its descriptor, evaluates again whenever its context saves,
/// merges or rolls back, and shows them to QML as a list model with the roles added by `addRole`.
template <typename T> class Query : public QueryModel {
public:
    explicit Query(ModelContext &context, FetchDescriptor<T> descriptor = {}, QObject *parent = nullptr)
        : QueryModel(context, T::entity(), parent)
        , m_descriptor(std::move(descriptor))
    {
        refresh();
    }

    void setDescriptor(FetchDescriptor<T> descriptor)
    {
        m_descriptor = std::move(descriptor);
        refresh();
    }

    /// Adds a role for delegates, read from the object: `addRole("name", [](const TaskItem &t) { return
    /// t.name(); })`.
    int addRole(const QByteArray &name, std::function<QVariant(const T &)> read)
    {
        const int role = addRoleName(name);
        m_readers.emplace(role, std::move(read));
        return role;
    }

    qsizetype size() const { return qsizetype(rows().size()); }
    T *at(qsizetype row) const { return static_cast<T *>(rows()[size_t(row)].get()); }
    std::vector<T *> items() const
    {
        std::vector<T *> result;
        result.reserve(rows().size());
        for (const auto &object : rows())
            result.push_back(static_cast<T *>(object.get()));
        return result;
    }

protected:
    std::vector<std::shared_ptr<ModelObject>> evaluate() const override
    {
        std::vector<std::shared_ptr<ModelObject>> result;
        if (!context())
            return result;
        for (T *object : context()->template fetch<T>(m_descriptor))
            result.push_back(object->shared_from_this());
        return result;
    }

    QVariant roleData(const ModelObject &object, int role) const override
    {
        const auto reader = m_readers.find(role);
        return reader == m_readers.end() ? QVariant() : reader->second(static_cast<const T &>(object));
    }

private:
    FetchDescriptor<T> m_descriptor;
    std::unordered_map<int, std::function<QVariant(const T &)>> m_readers;
};
