#pragma once
// Declares a notifying Q_PROPERTY with its storage, getter, setter and
// change signal in one line. moc expands these macros, so the properties
// are ordinary meta-object properties (QML bindings, QObject::setProperty).
#include <QMetaType>

// Writable property: `name()` reads, `set_name(v)` writes and emits
// `nameChanged()` when the value differs.
#define VURNAL_PROPERTY(Type, name, init)                                       \
    Q_PROPERTY(Type name READ name WRITE set_##name NOTIFY name##Changed)       \
public:                                                                         \
    Type name() const { return m_##name; }                                      \
    void set_##name(const Type& value) {                                        \
        if (m_##name == value) return;                                          \
        m_##name = value;                                                       \
        Q_EMIT name##Changed();                                                 \
    }                                                                           \
    Q_SIGNAL void name##Changed();                                              \
                                                                                \
private:                                                                        \
    Type m_##name = init;

// A model the global owns for its whole life; its rows change in place.
#define VURNAL_MODEL(Type, name)                                                \
    Q_PROPERTY(Type* name READ name CONSTANT)                                   \
public:                                                                         \
    Type* name() const { return m_##name; }                                     \
                                                                                \
private:                                                                        \
    Type* m_##name = new Type(this);

// A record model whose field names come from `fields_expr`.
#define VURNAL_RECORDS(name, fields_expr)                                        \
    Q_PROPERTY(::vurnal::globals::RecordListModel* name READ name CONSTANT)     \
public:                                                                         \
    ::vurnal::globals::RecordListModel* name() const { return m_##name; }       \
                                                                                \
private:                                                                        \
    ::vurnal::globals::RecordListModel* m_##name =                              \
        new ::vurnal::globals::RecordListModel(fields_expr, this);
