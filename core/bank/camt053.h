#pragma once

#include <string_view>

#include "core/bank/statement.h"

// ISO 20022 camt.053, the bank-to-customer statement in XML, versions 001.02 to 001.08 (the
// namespace urn:iso:std:iso:20022:tech:xsd:camt.053.001.NN tells which). The fields the
// program needs stand in the same places in all of them, except three that later versions
// moved: the entry's status (Sts/Cd instead of Sts), a party's name (Dbtr/Pty/Nm instead of
// Dbtr/Nm) and a transaction's own amount (TxDtls/Amt beside AmtDtls/TxAmt/Amt). Either form
// is read in every version.
//
// The XML is parsed as the ISDOC invoices are: no network, no DTD and no entity of its own,
// within libxml2's default limits. Each entry is read as soon as its end tag is parsed and its
// elements are then freed, so that a statement of a hundred thousand entries is read in one
// pass and never held whole in memory.
namespace korvato::bank {

// Reads the bytes of a camt.053 file; readStatement() calls it for content that starts as XML.
ReadResult readCamt053(std::string_view bytes);

}  // namespace korvato::bank
