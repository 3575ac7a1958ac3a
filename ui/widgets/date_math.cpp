/*
 * Calendar arithmetic and fixed choice lists for the date picker and the event dialogs. Each
 * calculation is a free function, and DateMath only forwards to it so QML can call it as a
 * singleton. A month view calls days_in_month and first_weekday for a month, then calls cell_day
 * with both results for each grid cell.
 */
#include "date_math.h"

namespace vurnal::widgets {

// Any month outside 2, 4, 6, 9 and 11 gets 31, including values outside 1..12.
int days_in_month(int month, int year) {
  switch (month) {
    case 2: {
      // Gregorian rule: 1900 gives 28 days, 2000 and 2024 give 29.
      const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      return leap ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

namespace {
// Floor division, so years before 1 still give the proleptic weekday.
long long floor_div(long long a, long long b) {
  long long q = a / b;
  // Truncating division gives -1 / 4 = 0, and the adjustment makes it -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

int first_weekday(int month, int year) {
  static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  // January and February count with the previous year, so that year's leap day is not yet added.
  const long long y = month < 3 ? static_cast<long long>(year) - 1 : year;
  long long w = y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) + offsets[month - 1] + 1;
  w %= 7;
  if (w < 0) w += 7;  // 0 = Sunday ... 6 = Saturday
  // The result is shifted so that Monday is 0 and Sunday 6. For January 2024, y = 2023 gives w =
  // 2514 % 7 = 1 (Monday), so the result is 0.
  return w == 0 ? 6 : static_cast<int>(w - 1);
}

int cell_day(int cell_index, int first, int days) {
  // With first = 2, cells 0 and 1 give 0 (blank) and cell 2 gives day 1.
  const int d = cell_index - first + 1;
  return (d >= 1 && d <= days) ? d : 0;
}

QString format_date(int day, int month, int year, int date_format, const QString& separator) {
  // Only 0..9 get a leading zero, and negative values are written unpadded.
  const auto two = [](int v) { return v < 10 && v >= 0 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
  const QString d = two(day);
  const QString m = two(month);
  const QString y = QString::number(year);
  switch (date_format) {
    case 1:
      return y + separator + m + separator + d;
    case 2:
      return m + separator + d + separator + y;
    default:
      return d + separator + m + separator + y;
  }
}

namespace {
QStringList numbers(int from, int to) {
  QStringList out;
  out.reserve(to - from + 1);
  for (int v = from; v <= to; ++v) out.append(QString::number(v));
  return out;
}

// One zero before any value below 10, negative ones too ("0-5").
QString padded(int v) { return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v); }
}  // namespace

QStringList year_choices() { return numbers(2000, 2099); }

QString event_datetime_string(int year_offset, int month_index, int day, int hour, int minute) {
  // The sums are done in long long so that an offset near INT_MAX cannot overflow. Offset 0 gives
  // 2020 and index 0 gives month 1.
  const long long year = static_cast<long long>(year_offset) + 2020;
  const long long month = static_cast<long long>(month_index) + 1;
  const QString month_text = month < 10 ? QStringLiteral("0") + QString::number(month) : QString::number(month);
  return QString::number(year) + QStringLiteral("-") + month_text + QStringLiteral("-") + padded(day) + QStringLiteral("T") + padded(hour) + QStringLiteral(":") + padded(minute) +
         QStringLiteral(":00Z");
}

QStringList event_day_choices() { return numbers(1, 31); }
QStringList event_year_choices() { return numbers(2020, 2035); }

// Each DateMath method passes its arguments unchanged to the free function of the same name.
int DateMath::days_in_month(int month, int year) const { return widgets::days_in_month(month, year); }
int DateMath::first_weekday(int month, int year) const { return widgets::first_weekday(month, year); }
int DateMath::cell_day(int cell_index, int first, int days) const { return widgets::cell_day(cell_index, first, days); }
QString DateMath::format_date(int day, int month, int year, int date_format, const QString& separator) const {
  return widgets::format_date(day, month, year, date_format, separator);
}
QStringList DateMath::year_choices() const { return widgets::year_choices(); }
QString DateMath::event_datetime_string(int year_offset, int month_index, int day, int hour, int minute) const {
  return widgets::event_datetime_string(year_offset, month_index, day, hour, minute);
}
QStringList DateMath::event_day_choices() const { return widgets::event_day_choices(); }
QStringList DateMath::event_year_choices() const { return widgets::event_year_choices(); }

}  // namespace vurnal::widgets
