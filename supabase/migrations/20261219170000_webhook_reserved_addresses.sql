-- Hook addresses written as IP literals: also the ranges no public host lives in (benchmarking,
-- documentation, multicast, reserved and broadcast), and IPv6 forms that carry an IPv4 address
-- (NAT64, 6to4, IPv4-compatible), judged by the address they carry. Names that resolve to such
-- addresses are beyond SQL: the README says what to block on the project's egress.
create function private.webhook_address_is_internal(p_address inet)
returns boolean
language plpgsql
immutable
set search_path = pg_catalog, pg_temp
as $$
declare
    v_groups text[];
    v_high integer;
    v_low integer;
begin
    if family(p_address) = 4 then
        return p_address <<= '0.0.0.0/8' or p_address <<= '10.0.0.0/8' or p_address <<= '100.64.0.0/10'
            or p_address <<= '127.0.0.0/8' or p_address <<= '169.254.0.0/16' or p_address <<= '172.16.0.0/12'
            or p_address <<= '192.0.0.0/24' or p_address <<= '192.0.2.0/24' or p_address <<= '192.168.0.0/16'
            or p_address <<= '198.18.0.0/15' or p_address <<= '198.51.100.0/24' or p_address <<= '203.0.113.0/24'
            or p_address <<= '224.0.0.0/4' or p_address <<= '240.0.0.0/4';
    end if;
    if p_address <<= '::ffff:0:0/96' or p_address <<= 'fc00::/7' or p_address <<= 'fe80::/10'
            or p_address <<= 'ff00::/8' or p_address <<= '100::/64' or p_address <<= '2001:db8::/32'
            or p_address <<= '64:ff9b:1::/48' then
        return true;
    end if;
    -- The well-known NAT64 prefix and the deprecated IPv4-compatible form end in an IPv4 address.
    if p_address <<= '64:ff9b::/96' then
        return private.webhook_address_is_internal('0.0.0.0'::inet + (host(p_address)::inet - '64:ff9b::'::inet));
    end if;
    if p_address <<= '::/96' then
        return true;
    end if;
    -- 6to4: the IPv4 address is the second and third group.
    if p_address <<= '2002::/16' then
        v_groups := string_to_array(host(network(set_masklen(p_address, 48))), ':');
        v_high := ('x' || lpad(coalesce(nullif(v_groups[2], ''), '0'), 4, '0'))::bit(16)::integer;
        v_low := ('x' || lpad(coalesce(nullif(v_groups[3], ''), '0'), 4, '0'))::bit(16)::integer;
        return private.webhook_address_is_internal(
            (format('%s.%s.%s.%s', v_high >> 8, v_high & 255, v_low >> 8, v_low & 255))::inet);
    end if;
    return false;
end
$$;
revoke execute on function private.webhook_address_is_internal(inet) from public, anon;
grant execute on function private.webhook_address_is_internal(inet) to authenticated;

create or replace function private.webhook_url_refusal(p_url text)
returns text
language plpgsql
immutable
set search_path = pg_catalog, pg_temp
as $$
declare
    v_parts text[];
    v_host text;
    v_address inet;
begin
    v_parts := regexp_match(p_url, '^([A-Za-z][A-Za-z0-9+.-]*)://(?:[^/?#@]*@)?(\[[^]/?#]*\]|[^/?#:]*)(?::[0-9]*)?(?:[/?#].*)?$');
    if v_parts is null or lower(v_parts[1]) <> 'https' then
        return 'Webhook addresses must use https.';
    end if;
    v_host := rtrim(lower(btrim(v_parts[2], '[]')), '.');
    if v_host = '' then
        return 'A webhook address needs a host.';
    end if;
    if v_host = 'localhost' or v_host like '%.localhost' or v_host like '%.local' or v_host like '%.internal' then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    -- Numbers in shorthand (2130706433, 0x7f.1) reach loopback through some resolvers: refused.
    if v_host ~ '^[0-9a-fx.]+$' and v_host ~ '^(0x[0-9a-f]+|[0-9]+)(\.(0x[0-9a-f]+|[0-9]+))*$'
            and v_host !~ '^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$' then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    begin
        v_address := v_host::inet;
    exception when others then
        return null;
    end;
    if private.webhook_address_is_internal(v_address) then
        return 'Webhook addresses cannot point at this machine or a private network.';
    end if;
    return null;
end
$$;
