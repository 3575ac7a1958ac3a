#pragma once
// A civil date as day, month and year; no field is validated.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vurnal::globals {

struct CalendarDate {
    Q_GADGET
    QML_VALUE_TYPE(calendarDate)
    Q_PROPERTY(int day MEMBER day)
    Q_PROPERTY(int month MEMBER month)
    Q_PROPERTY(int year MEMBER year)

public:
    int day = 0;
    int month = 0;
    int year = 0;

    Q_INVOKABLE QString toString() const {
        return QStringLiteral("%1-%2-%3").arg(day).arg(month).arg(year);
    }
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

}  // namespace vurnal::globals

Q_DECLARE_METATYPE(vurnal::globals::CalendarDate)
