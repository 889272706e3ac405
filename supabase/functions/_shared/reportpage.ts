// A stored report body as the shared page shows it: the program's display text (a JSON body
// rendered as Markdown, its report member first), then that Markdown as HTML built from escaped
// text, so nothing of the report becomes markup. Word for word what the local backend serves.
import { escapeHtml } from "./http.ts";

const bodyKeys = ["content", "markdown", "report", "details"];

function capitalizedWords(text: string): string {
  return text.split(" ").map((w) => (w ? w.charAt(0).toUpperCase() + w.slice(1).toLowerCase() : w)).join(" ");
}

function bulletItem(text: string): string {
  const lines = text.split("\n");
  return "- " + lines[0] + lines.slice(1).map((line) => "\n  " + line).join("");
}

function renderValue(value: unknown): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value === "string") return value.trim();
  if (typeof value === "boolean") return value ? "1" : "0";
  if (typeof value === "number") return String(value);
  if (Array.isArray(value)) {
    const bullets = value.map(renderValue).filter((text): text is string => !!text).map(bulletItem);
    return bullets.length ? bullets.join("\n") : null;
  }
  const parts = Object.entries(value as Record<string, unknown>)
    .map(([key, member]) => renderMember(key, member))
    .filter((text): text is string => text !== null);
  return parts.length ? parts.join("\n\n") : null;
}

function renderMember(key: string, value: unknown): string | null {
  const text = renderValue(value);
  if (!text) return null;
  const label = capitalizedWords(key.replace(/_/g, " ").replace(/-/g, " "));
  const scalar = typeof value === "string" || typeof value === "number" || typeof value === "boolean";
  return scalar ? `- **${label}:** ${text}` : `## ${label}\n\n${text}`;
}

/** The body as Markdown: Markdown stays; a JSON body is rendered. */
export function displayContent(text: string): string {
  const trimmed = text.trim();
  if (!trimmed.startsWith("{") && !trimmed.startsWith("[")) return text;
  let parsed: unknown;
  try {
    parsed = JSON.parse(trimmed);
  } catch {
    const match = /"content"\s*:\s*"((?:[^"\\]|\\.)*)/.exec(trimmed);
    if (!match) return text;
    const value = match[1].replace(/\\(.)/g, (_, c: string) => (c === "n" ? "\n" : c === "r" ? "\r" : c === "t" ? "\t" : c)).trim();
    return value || text;
  }
  if (parsed && typeof parsed === "object" && !Array.isArray(parsed)) {
    const members = parsed as Record<string, unknown>;
    for (const key of bodyKeys) {
      if (!(key in members)) continue;
      const body = renderValue(members[key]);
      if (body) return body;
      break;
    }
    const rest = Object.fromEntries(Object.entries(members).filter(([key]) => key !== "title" && key !== "summary"));
    const restText = renderValue(rest);
    if (restText) return restText;
  }
  return renderValue(parsed) || text;
}

function inline(text: string): string {
  return escapeHtml(text)
    .replace(/`([^`]+)`/g, "<code>$1</code>")
    .replace(/\*\*([^*]+)\*\*/g, "<strong>$1</strong>")
    .replace(/(?<![*\w])\*([^*\s][^*]*)\*(?![*\w])/g, "<em>$1</em>");
}

function cells(line: string): string[] {
  let row = line.trim();
  if (row.startsWith("|")) row = row.slice(1);
  if (row.endsWith("|")) row = row.slice(0, -1);
  return row.split("|").map((cell) => cell.trim());
}

const tableRule = /^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?$/;

/** The report's Markdown as the page's HTML: headings, tables, lists, quotes, rules, paragraphs. */
export function reportHtml(markdown: string): string {
  const lines = markdown.split("\n");
  let html = "";
  let paragraph: string[] = [];
  let openList = "";
  const flush = () => {
    if (paragraph.length) html += "<p>" + paragraph.join("<br>\n") + "</p>\n";
    paragraph = [];
    if (openList) html += `</${openList}>\n`;
    openList = "";
  };
  for (let i = 0; i < lines.length; ++i) {
    const line = lines[i].trim();
    if (!line) {
      flush();
      continue;
    }
    if (line.includes("|") && i + 1 < lines.length && lines[i + 1].includes("|") && tableRule.test(lines[i + 1].trim())) {
      flush();
      html += "<table><thead><tr>" + cells(line).map((cell) => `<th>${inline(cell)}</th>`).join("") + "</tr></thead><tbody>\n";
      for (i += 2; i < lines.length && lines[i].includes("|") && lines[i].trim(); ++i)
        html += "<tr>" + cells(lines[i]).map((cell) => `<td>${inline(cell)}</td>`).join("") + "</tr>\n";
      --i;
      html += "</tbody></table>\n";
      continue;
    }
    const heading = /^(#{1,6})\s+(.*)$/.exec(line);
    if (heading) {
      flush();
      // The page's own title is its h1.
      const level = Math.min(6, Math.max(2, heading[1].length));
      html += `<h${level}>${inline(heading[2])}</h${level}>\n`;
      continue;
    }
    if (/^(-{3,}|\*{3,}|_{3,})$/.test(line)) {
      flush();
      html += "<hr>\n";
      continue;
    }
    const item = /^[-*\u2022]\s+(.*)$/.exec(line);
    const step = item ?? /^\d+[.)]\s+(.*)$/.exec(line);
    if (step) {
      const list = item ? "ul" : "ol";
      if (openList !== list || paragraph.length) {
        flush();
        html += `<${list}>\n`;
        openList = list;
      }
      html += `<li>${inline(step[1])}</li>\n`;
      continue;
    }
    if (line.startsWith(">")) {
      flush();
      html += `<blockquote><p>${inline(line.slice(1).trim())}</p></blockquote>\n`;
      continue;
    }
    if (openList) flush();
    paragraph.push(inline(line));
  }
  flush();
  return html;
}
