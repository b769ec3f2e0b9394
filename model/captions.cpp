/*
 * Keeps the captions as constant UTF-16 tables and converts each into a QStringList on the first
 * call, after which every caller shares that one list by reference.
 */
#include "model/captions.h"

#include "model/tilestate.h"

namespace vellacort {
namespace {

// The position is the Box value, so Harbor's text stands at 6. A missing last entry would still
// compile and leave a null pointer.
constexpr const char16_t *kBoxTexts[kBoxCount] = {u"Irrigation", u"Mining",           u"Road",
                                                  u"Farm",       u"Railroad",         u"Superhwy",
                                                  u"Harbor",     u"Offshore Platform"};
constexpr const char16_t *kGovernmentTexts[kGovernmentCount] = {
    u"Democracy, Republic", u"Communism, Fundamentalism, Monarchy", u"Despotism, (Anarchy)"};

template <std::size_t N> QStringList listOf(const char16_t *const (&texts)[N])
{
    QStringList list;
    for (const char16_t *text : texts)
        list << QString::fromUtf16(text);
    return list;
}

} // namespace

// Built on first use: nothing of it runs before the main window opens.
const QStringList &boxCaptions()
{
    static const QStringList captions = listOf(kBoxTexts);
    return captions;
}

const QStringList &governmentCaptions()
{
    static const QStringList captions = listOf(kGovernmentTexts);
    return captions;
}

} // namespace vellacort
