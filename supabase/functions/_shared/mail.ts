// E-mail through the service the project's settings name: an HTTP mail API (MAIL_API_URL with
// MAIL_API_KEY, the JSON form {from, to, subject, text, attachments: [{filename, content}]} that
// common mail APIs take) or an SMTP server (SMTP_URL, smtps://user:password@host:465). MAIL_FROM
// is the sender. Nothing is built in: without settings nothing is sent.

export interface Mail {
  to: string;
  subject: string;
  text: string;
  attachment?: { filename: string; content: Uint8Array };
}

export class MailError extends Error {}

export function mailConfigured(): boolean {
  return !!Deno.env.get("MAIL_FROM") && (!!Deno.env.get("MAIL_API_URL") || !!Deno.env.get("SMTP_URL"));
}

/** Sends one message and answers the service's message id; throws MailError when it fails. */
export async function sendMail(mail: Mail): Promise<string> {
  const from = Deno.env.get("MAIL_FROM");
  if (!from) throw new MailError("MAIL_FROM is not set");
  const api = Deno.env.get("MAIL_API_URL");
  if (api) return await sendThroughApi(api, from, mail);
  const smtp = Deno.env.get("SMTP_URL");
  if (smtp) return await sendThroughSmtp(new URL(smtp), from, mail);
  throw new MailError("no mail service is set");
}

function base64(bytes: Uint8Array): string {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

async function sendThroughApi(url: string, from: string, mail: Mail): Promise<string> {
  const body: Record<string, unknown> = { from, to: [mail.to], subject: mail.subject, text: mail.text };
  if (mail.attachment) {
    body.attachments = [{ filename: mail.attachment.filename, content: base64(mail.attachment.content) }];
  }
  const reply = await fetch(url, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      Authorization: `Bearer ${Deno.env.get("MAIL_API_KEY") ?? ""}`,
    },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(30_000),
  });
  const answer = await reply.json().catch(() => ({}));
  if (!reply.ok) throw new MailError(`mail service answered ${reply.status}`);
  const id = answer?.id ?? answer?.message_id ?? answer?.messageId;
  return typeof id === "string" && id ? id : crypto.randomUUID();
}

function isLoopback(host: string): boolean {
  return host === "localhost" || host === "[::1]" || /^127\./.test(host);
}

/** The sender's address alone, for the envelope. */
function address(from: string): string {
  const angle = /<([^>]+)>/.exec(from);
  return (angle ? angle[1] : from).trim();
}

/** A header value in RFC 2047 form when it is not plain ASCII. */
function headerText(text: string): string {
  return /^[\x20-\x7e]*$/.test(text) ? text : `=?UTF-8?B?${base64(new TextEncoder().encode(text))}?=`;
}

function wrap(text: string): string {
  return text.replace(/.{1,76}/g, "$&\r\n");
}

function message(from: string, mail: Mail, id: string): string {
  const head = [
    `From: ${from}`,
    `To: ${mail.to}`,
    `Subject: ${headerText(mail.subject)}`,
    `Message-ID: <${id}>`,
    `Date: ${new Date().toUTCString()}`,
    "MIME-Version: 1.0",
  ];
  const text = wrap(base64(new TextEncoder().encode(mail.text)));
  if (!mail.attachment) {
    return [...head, "Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: base64", "", text]
      .join("\r\n");
  }
  const boundary = `velto-${crypto.randomUUID()}`;
  const name = mail.attachment.filename.replace(/["\\\r\n]/g, "_");
  return [
    ...head,
    `Content-Type: multipart/mixed; boundary="${boundary}"`,
    "",
    `--${boundary}`,
    "Content-Type: text/plain; charset=utf-8",
    "Content-Transfer-Encoding: base64",
    "",
    text,
    `--${boundary}`,
    `Content-Type: application/pdf; name="${name}"`,
    `Content-Disposition: attachment; filename="${name}"`,
    "Content-Transfer-Encoding: base64",
    "",
    wrap(base64(mail.attachment.content)),
    `--${boundary}--`,
    "",
  ].join("\r\n");
}

/** One SMTP conversation: replies are read whole (continuation lines included). */
class SmtpSession {
  private buffer = "";
  private decoder = new TextDecoder();
  private encoder = new TextEncoder();
  constructor(private conn: Deno.Conn) {}

  replace(conn: Deno.Conn) {
    this.conn = conn;
    this.buffer = "";
  }

  async reply(): Promise<{ code: number; text: string }> {
    const chunk = new Uint8Array(4096);
    for (;;) {
      const lines = this.buffer.split("\r\n");
      for (let i = 0; i < lines.length - 1; ++i) {
        if (/^\d{3} /.test(lines[i]) || /^\d{3}$/.test(lines[i])) {
          const text = lines.slice(0, i + 1).join("\n");
          this.buffer = lines.slice(i + 1).join("\r\n");
          return { code: Number(lines[i].slice(0, 3)), text };
        }
      }
      const read = await this.conn.read(chunk);
      if (read === null) throw new MailError("the mail server closed the connection");
      this.buffer += this.decoder.decode(chunk.subarray(0, read), { stream: true });
    }
  }

  async send(line: string) {
    const bytes = this.encoder.encode(line + "\r\n");
    for (let written = 0; written < bytes.length;) written += await this.conn.write(bytes.subarray(written));
  }

  async command(line: string, expected: number[]): Promise<string> {
    await this.send(line);
    const answer = await this.reply();
    if (!expected.includes(answer.code)) throw new MailError(`mail server refused (${answer.code})`);
    return answer.text;
  }

  close() {
    try {
      this.conn.close();
    } catch {
      // already closed
    }
  }
}

async function sendThroughSmtp(url: URL, from: string, mail: Mail): Promise<string> {
  const implicitTls = url.protocol === "smtps:";
  if (!implicitTls && url.protocol !== "smtp:") throw new MailError("SMTP_URL must be smtp:// or smtps://");
  const host = url.hostname;
  const port = Number(url.port || (implicitTls ? 465 : 587));
  const conn = implicitTls
    ? await Deno.connectTls({ hostname: host, port })
    : await Deno.connect({ hostname: host, port });
  const session = new SmtpSession(conn);
  try {
    if ((await session.reply()).code !== 220) throw new MailError("the mail server did not greet");
    let features = await session.command("EHLO velto", [250]);
    if (!implicitTls) {
      if (/STARTTLS/i.test(features)) {
        await session.command("STARTTLS", [220]);
        session.replace(await Deno.startTls(conn as Deno.TcpConn, { hostname: host }));
        features = await session.command("EHLO velto", [250]);
      } else if (!isLoopback(host)) {
        // The password and the message would cross the network in the clear.
        throw new MailError("the mail server offers no TLS");
      }
    }
    if (url.username) {
      const secret = `\0${decodeURIComponent(url.username)}\0${decodeURIComponent(url.password)}`;
      await session.command(`AUTH PLAIN ${base64(new TextEncoder().encode(secret))}`, [235]);
    }
    const id = `${crypto.randomUUID()}@${address(from).split("@")[1] ?? "velto"}`;
    await session.command(`MAIL FROM:<${address(from)}>`, [250]);
    await session.command(`RCPT TO:<${mail.to}>`, [250, 251]);
    await session.command("DATA", [354]);
    // Lines starting with a dot are doubled, as the protocol asks.
    await session.command(message(from, mail, id).replace(/\r\n\./g, "\r\n..") + "\r\n.", [250]);
    await session.send("QUIT");
    return id;
  } finally {
    session.close();
  }
}
