#include "platform/devices/snmp_agent.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace devices {

namespace {

// The library is set up once for the process: it reads no configuration or MIB files of the
// user's or the system's, keeps no persistent state, and logs nothing, so a secret in a failed
// request never reaches standard error. Without a handler of its own it would write what it
// logs to standard error, its setting up included; the one it is given takes every level and
// keeps nothing. Names are asked by number, so no MIB directory is searched.
void SetUpLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        snmp_disable_log();
        netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
        netsnmp_set_mib_directory("");
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        init_snmp("tarnwick");
    });
}

ValueKind KindOf(u_char type)
{
    switch (type) {
    case ASN_INTEGER: return ValueKind::Integer;
    case ASN_COUNTER: return ValueKind::Counter32;
    case ASN_COUNTER64: return ValueKind::Counter64;
    case ASN_GAUGE: return ValueKind::Gauge32;
    case ASN_TIMETICKS: return ValueKind::TimeTicks;
    case ASN_OCTET_STR: return ValueKind::OctetString;
    case ASN_IPADDRESS: return ValueKind::IpAddress;
    case SNMP_NOSUCHOBJECT:
    case SNMP_NOSUCHINSTANCE:
    case SNMP_ENDOFMIBVIEW: return ValueKind::Missing;
    default: return ValueKind::Other;
    }
}

// The library's variable as a plain value: its lengths are checked against the bounds of what
// the variable can hold, and a text is cut to kMaxTextBytes whatever its length says.
VarBind PlainValue(const netsnmp_variable_list& variable)
{
    VarBind value;
    value.oid.assign(variable.name, variable.name + std::min<std::size_t>(variable.name_length, MAX_OID_LEN));
    value.kind = KindOf(variable.type);
    switch (value.kind) {
    case ValueKind::Integer:
        if (variable.val.integer != nullptr)
            value.number = static_cast<std::uint64_t>(*variable.val.integer);
        break;
    case ValueKind::Counter32:
    case ValueKind::Gauge32:
    case ValueKind::TimeTicks:
        if (variable.val.integer != nullptr)
            value.number = static_cast<std::uint64_t>(*variable.val.integer) & 0xFFFFFFFFu;
        break;
    case ValueKind::Counter64:
        if (variable.val.counter64 != nullptr && variable.val_len >= sizeof(counter64))
            value.number = (static_cast<std::uint64_t>(variable.val.counter64->high & 0xFFFFFFFFu) << 32) |
                           (variable.val.counter64->low & 0xFFFFFFFFu);
        else
            value.kind = ValueKind::Other;
        break;
    case ValueKind::OctetString:
    case ValueKind::IpAddress:
        if (variable.val.string != nullptr)
            value.text.assign(reinterpret_cast<const char*>(variable.val.string),
                              std::min<std::size_t>(variable.val_len, kMaxTextBytes));
        break;
    case ValueKind::Missing:
    case ValueKind::Other: break;
    }
    return value;
}

using Pdu = std::unique_ptr<netsnmp_pdu, decltype(&snmp_free_pdu)>;

} // namespace

SnmpAgent::SnmpAgent(const DeviceConfig& device, std::chrono::milliseconds limit)
{
    // The library would take no address for the local host's agent: nothing is asked that the
    // user did not name.
    if (device.address.empty())
        return;
    SetUpLibrary();
    netsnmp_session settings;
    snmp_sess_init(&settings);
    std::string peer = device.address;
    settings.peername = peer.data();
    settings.timeout = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(limit).count());
    settings.retries = 0;
    std::string community = device.secret;
    std::string user = device.user;
    if (device.version == SnmpVersion::V2c) {
        settings.version = SNMP_VERSION_2c;
        settings.community = reinterpret_cast<u_char*>(community.data());
        settings.community_len = community.size();
    } else {
        // Authenticated with SHA-1 and encrypted with AES-128, the pair every agent of the
        // user-based model offers, both keys made from the one passphrase.
        settings.version = SNMP_VERSION_3;
        settings.securityName = user.data();
        settings.securityNameLen = user.size();
        settings.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
        settings.securityAuthProto = usmHMACSHA1AuthProtocol;
        settings.securityAuthProtoLen = USM_AUTH_PROTO_SHA_LEN;
        settings.securityPrivProto = usmAESPrivProtocol;
        settings.securityPrivProtoLen = USM_PRIV_PROTO_AES_LEN;
        settings.securityAuthKeyLen = USM_AUTH_KU_LEN;
        settings.securityPrivKeyLen = USM_PRIV_KU_LEN;
        auto* passphrase = reinterpret_cast<u_char*>(community.data());
        const auto length = static_cast<size_t>(community.size());
        if (community.size() < 8 ||
            generate_Ku(settings.securityAuthProto, static_cast<u_int>(settings.securityAuthProtoLen), passphrase,
                        length, settings.securityAuthKey, &settings.securityAuthKeyLen) != SNMPERR_SUCCESS ||
            generate_Ku(settings.securityAuthProto, static_cast<u_int>(settings.securityAuthProtoLen), passphrase,
                        length, settings.securityPrivKey, &settings.securityPrivKeyLen) != SNMPERR_SUCCESS) {
            std::fill(community.begin(), community.end(), '\0');
            return;
        }
    }
    session_ = snmp_sess_open(&settings);
    // The session keeps copies of what it needs; the copies here are wiped.
    std::fill(community.begin(), community.end(), '\0');
    std::fill(std::begin(settings.securityAuthKey), std::end(settings.securityAuthKey), u_char{0});
    std::fill(std::begin(settings.securityPrivKey), std::end(settings.securityPrivKey), u_char{0});
}

SnmpAgent::~SnmpAgent()
{
    if (session_ != nullptr)
        snmp_sess_close(session_);
}

std::optional<std::vector<VarBind>> SnmpAgent::Get(std::span<const Oid> names)
{
    if (session_ == nullptr)
        return std::nullopt;
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    for (const Oid& name : names) {
        std::vector<oid> numbers(name.begin(), name.end());
        snmp_add_null_var(request, numbers.data(), numbers.size());
    }
    netsnmp_pdu* answer = nullptr;
    const int status = snmp_sess_synch_response(session_, request, &answer);
    const Pdu owned(answer, &snmp_free_pdu);
    if (status != STAT_SUCCESS || answer == nullptr || answer->errstat != SNMP_ERR_NOERROR)
        return std::nullopt;
    std::vector<VarBind> values;
    for (const netsnmp_variable_list* variable = answer->variables;
         variable != nullptr && values.size() < names.size(); variable = variable->next_variable)
        values.push_back(PlainValue(*variable));
    return values;
}

std::optional<std::vector<VarBind>> SnmpAgent::Walk(const Oid& column, std::size_t maxRows)
{
    if (session_ == nullptr)
        return std::nullopt;
    std::vector<VarBind> rows;
    Oid next = column;
    while (rows.size() < maxRows) {
        netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GETNEXT);
        std::vector<oid> numbers(next.begin(), next.end());
        snmp_add_null_var(request, numbers.data(), numbers.size());
        netsnmp_pdu* answer = nullptr;
        const int status = snmp_sess_synch_response(session_, request, &answer);
        const Pdu owned(answer, &snmp_free_pdu);
        if (status != STAT_SUCCESS || answer == nullptr || answer->errstat != SNMP_ERR_NOERROR ||
            answer->variables == nullptr) {
            if (rows.empty() && status != STAT_SUCCESS)
                return std::nullopt;
            break;
        }
        VarBind value = PlainValue(*answer->variables);
        // The walk ends past the column, and where an agent would lead it back or round.
        const bool inColumn = value.oid.size() > column.size() && std::equal(column.begin(), column.end(), value.oid.begin());
        if (!inColumn || value.kind == ValueKind::Missing || value.oid <= next)
            break;
        next = value.oid;
        rows.push_back(std::move(value));
    }
    return rows;
}

} // namespace devices
