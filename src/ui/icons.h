// Images for the icon names that forms carry.
#pragma once

#include <QIcon>
#include <string>

namespace vux::ui {

QIcon IconFor(const std::string& name);

}  // namespace vux::ui
