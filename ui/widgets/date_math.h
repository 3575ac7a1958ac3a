#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vurnal::widgets {

// Calendar arithmetic of the date picker (Gregorian, Monday first).
int days_in_month(int month, int year);
int first_weekday(int month, int year);
int cell_day(int cell_index, int first_weekday, int days_in_month);
// Day and month with two digits, the year in full, joined by `separator`:
// 1 year-month-day, 2 month-day-year, otherwise day-month-year.
QString format_date(int day, int month, int year, int date_format, const QString& separator = QStringLiteral("."));
QStringList year_choices();
// The time text of an event entered by hand, YYYY-MM-DDTHH:MM:00Z, from the
// year less 2020, the month less 1, the day, the hour and the minute as they
// are: a value below 10 gets one leading zero, nothing is range-checked.
QString event_datetime_string(int year_offset, int month_index, int day, int hour, int minute);
// The event dialogs' day list "1".."31" and year list "2020".."2035".
QStringList event_day_choices();
QStringList event_year_choices();

class DateMath : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE int days_in_month(int month, int year) const;
  Q_INVOKABLE int first_weekday(int month, int year) const;
  Q_INVOKABLE int cell_day(int cell_index, int first_weekday, int days_in_month) const;
  Q_INVOKABLE QString format_date(int day, int month, int year, int date_format,
                                  const QString& separator = QStringLiteral(".")) const;
  Q_INVOKABLE QStringList year_choices() const;
  Q_INVOKABLE QString event_datetime_string(int year_offset, int month_index, int day, int hour, int minute) const;
  Q_INVOKABLE QStringList event_day_choices() const;
  Q_INVOKABLE QStringList event_year_choices() const;
};

}  // namespace vurnal::widgets
