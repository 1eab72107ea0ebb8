/*
 * The id comes from an attribute of the record element, the name and doneness from its children.
 */
#include "dataAccessors/daDishType.h"

#include "rt/xml.h"

namespace dataAccessors {

daDishType::daDishType(const pugi::xml_node& xml) {
  _id = rt::xmlInt(rt::xmlAttribute(xml, "id"));
  _name = rt::xmlChildText(xml, "name");
  _doneness = rt::xmlInt(rt::xmlChildText(xml, "doneness"));
}

}  // namespace dataAccessors
