#pragma once
// Character filters of the company texts on the settings page. Characters
// are Unicode scalar values; the limits count kept characters only.
#include <QString>

namespace vurnal::handlers {

// Letters and digits of any script plus - / & _ + " ' @ ( ) space . ? # % !
QString keep_name_chars(const QString& text, int limit);
// Letters and digits of any script plus . / , " ' & ( ) - space
QString keep_address_chars(const QString& text, int limit);
// The ASCII digits 0-9 only.
QString keep_digits(const QString& text, int limit);
// The first `limit` characters, unchanged.
QString take_chars(const QString& text, int limit);

}  // namespace vurnal::handlers
